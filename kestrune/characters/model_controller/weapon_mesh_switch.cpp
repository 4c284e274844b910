/*
 * Two small components that act on renderers: one replaces a filter's mesh on request, the other
 * sets three shader vectors once at start.
 */
#include "kestrune/characters/model_controller/weapon_mesh_switch.h"

#include <array>

#include "engine/core/game_object.h"
#include "engine/render/material_property_block.h"
#include "engine/render/mesh_renderer.h"

namespace Kestrune::Character {

void WeaponMeshSwitch::Awake() {
    // A filter that is already set is kept, so it may belong to another object; only an empty
    // field falls back to this object's own.
    if (!meshFilter) meshFilter = gameObject()->GetComponent<Engine::MeshFilter>();
}

void WeaponMeshSwitch::SwitchMesh(int index) {
    Engine::MeshFilter* filter = meshFilter.Get();
    if (!filter || index < 0 || index >= static_cast<int>(meshs.size())) return;
    filter->sharedMesh = meshs[index];
}

void SkillDemoCustomProvided::Start() {
    auto* renderer = gameObject()->GetComponent<Engine::MeshRenderer>();
    if (!renderer) return;
    // Second-order harmonics, 9 coefficients per channel; only the constant term is lit.
    std::array<std::array<float, 9>, 3> sh{};
    for (auto& channel : sh) channel[0] = 1.0f;
    Engine::MaterialPropertyBlock block;
    static constexpr const char* kNames[3] = {"_SHAr", "_SHAg", "_SHAb"};
    // Each vector carries the first four of its channel's nine coefficients, which gives {1, 0, 0,
    // 0} for all three names.
    for (int c = 0; c < 3; ++c) block.SetVector(kNames[c], {sh[c][0], sh[c][1], sh[c][2], sh[c][3]});
    renderer->SetPropertyBlock(block);
}

}  // namespace Kestrune::Character
