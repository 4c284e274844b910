#pragma once
// WeaponMeshSwitch: swaps the mesh of its object's mesh filter by index.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/render/mesh.h"

namespace Kestrune::Character {

class WeaponMeshSwitch final : public Engine::Behaviour {
public:
    std::vector<Engine::Ref<Engine::Mesh>> meshs;
    Engine::Ref<Engine::MeshFilter> meshFilter;

    // Without a mesh filter, or for an index outside the meshes: nothing.
    void SwitchMesh(int index);
    void SetMeshs(std::vector<Engine::Ref<Engine::Mesh>> meshes) { meshs = std::move(meshes); }

    void Awake() override;
};

// SkillDemoCustomProvided: gives its object's mesh renderer a flat white ambient light (the
// constant spherical-harmonics term 1 per channel) through a property block.
class SkillDemoCustomProvided final : public Engine::Behaviour {
public:
    void Start() override;
};

}  // namespace Kestrune::Character
