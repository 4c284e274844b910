/*
 * Applies small rendering adjustments from behaviour callbacks. OnEnable or Start looks up
 * cameras, renderers and materials and stores them in Ref fields; the Update methods read those
 * fields again each frame and do nothing when a target they need is gone. Most state belongs to a
 * single component, but the recorded screen size is shared by the whole process, and changes to a
 * shared material show on everything that uses it.
 */
#include "kestrune/rendering/components/render_components.h"

#include <optional>
#include <utility>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/screen.h"
#include "engine/core/transform.h"
#include "engine/log/debug.h"
#include "engine/render/graphics_settings.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/shader_property.h"
#include "engine/render/skinned_mesh_renderer.h"

namespace Kestrune {

// The main camera is looked up only here, so a later change of main camera is followed only after
// the component is enabled again.
void FollowMainCamera::OnEnable() {
    cam = Engine::Camera::main();
}

void FollowMainCamera::Update() {
    Engine::Camera* camera = cam.Get();
    if (!camera) return;
    transform()->SetPositionAndRotation(camera->transform()->position(), camera->transform()->rotation());
}

void RenderQueueSetting::Update() {
    Engine::Renderer* renderer = ren.Get();
    Engine::Material* material = renderer ? renderer->GetSharedMaterial() : nullptr;
    // The queue doubles as the change test: keyword and blend factors are written only on a frame
    // where the material's queue differs from `queue`.
    if (!material || material->renderQueue == queue) return;
    material->renderQueue = queue;
    // The bound is exclusive: 2450 still turns the keyword off, 2451 turns it on, and the default
    // 2000 leaves it off.
    if (queue > kAlphaClipAbove)
        material->EnableKeyword("_AlphaClip");
    else
        material->DisableKeyword("_AlphaClip");
    material->SetFloat("_SrcBlend", static_cast<float>(srcBlend));
    material->SetFloat("_DstBlend", static_cast<float>(dstBlend));
}

namespace {
// A function-local static, empty until the first ScreenRenderScale is enabled, and shared by all
// of them.
std::optional<std::pair<int, int>>& NativeSize() {
    static std::optional<std::pair<int, int>> size;
    return size;
}
}  // namespace

void ScreenRenderScale::ResetNativeSize() {
    NativeSize().reset();
}

void ScreenRenderScale::OnEnable() {
    auto& native = NativeSize();
    // Must be read before SetResolution below, which changes what Screen reports. With 1920x1080
    // recorded and a scale of 0.5 the result is 960x540, and enabling again gives 960x540 rather
    // than 480x270. The casts drop fractions.
    if (!native) native.emplace(Engine::Screen::width(), Engine::Screen::height());
    const int w = static_cast<int>(renderScale * static_cast<float>(native->first));
    const int h = static_cast<int>(renderScale * static_cast<float>(native->second));
    Engine::Screen::SetResolution(w, h, true);
}

void SRPRuntimeController::SetSrpBatcherEnabled(bool value) {
    const int level = value ? 1 : 0;
    // With fewer than two quality levels, switching on leaves the level alone, yet the flag below
    // is still stored.
    if (level < static_cast<int>(Engine::QualitySettings::levels().size()))
        Engine::QualitySettings::SetQualityLevel(level);
    srbBatcher = value;
}

void SyncMaterialProperty::Start() {
    if (auto* renderer = gameObject()->GetComponent<Engine::MeshRenderer>()) a = renderer->sharedMaterial;
}

void SyncMaterialProperty::Update() {
    Engine::Material* source = a.Get();
    if (!source) return;
    Engine::Material* target = b.Get();
    if (!target) {
        if (!warned_)
            Engine::Debug::LogWarning("SyncMaterialProperty on \"" + gameObject()->name() +
                                      "\" has no target material");
        warned_ = true;
        return;
    }
    // Arms the warning again, so losing the target a second time is reported once more.
    warned_ = false;
    target->CopyPropertiesFromMaterial(*source);
}

void UpdateMeshToParticle::OnEnable() {
    auto* skinned = gameObject()->GetComponent<Engine::SkinnedMeshRenderer>();
    Engine::ParticleSystem* system = ps.Get();
    if (!skinned || !system) return;
    Engine::Mesh* baked = skinned->BakeMesh();
    if (!baked) return;
    // The previous bake is destroyed here because nothing else in the component frees it. The
    // comparison keeps a mesh that BakeMesh returned again from being destroyed while in use.
    if (Engine::Mesh* old = mesh.Get(); old && old != baked) Engine::Destroy(old);
    mesh = baked;
    system->SetShapeMesh(baked);
}

void PS_ApplyTransformMatrix::OnEnable() {
    ren = gameObject()->GetComponent<Engine::ParticleSystemRenderer>();
    // Starts from the values the renderer already has, so that writing the block back in Update
    // keeps them next to the two matrices.
    propertyBlock.Clear();
    if (Engine::ParticleSystemRenderer* r = ren.Get()) r->GetPropertyBlock(propertyBlock);
}

void PS_ApplyTransformMatrix::Update() {
    static const int o2w = Engine::ShaderProperty::PropertyToID("_o2w");
    static const int w2o = Engine::ShaderProperty::PropertyToID("_w2o");
    Engine::ParticleSystemRenderer* r = ren.Get();
    if (!r) return;
    propertyBlock.SetMatrix(o2w, r->localToWorldMatrix());
    propertyBlock.SetMatrix(w2o, r->worldToLocalMatrix());
    r->SetPropertyBlock(propertyBlock);
}

}  // namespace Kestrune
