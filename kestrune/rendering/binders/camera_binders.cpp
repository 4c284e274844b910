/*
 * Connects scene components to features of the renderer "BloomRenderer" and feeds camera and
 * shader values each update. The three Get... components do their work in OnEnable: FindFeature
 * locates the feature, further checks record in `why` what is missing, and then either the target
 * is bound or Warn reports the reason. LensFollowingBinder and TimeGate instead push their values
 * on every Update, with TimeGate also switching its feature on and off.
 */
#include "kestrune/rendering/binders/camera_binders.h"

#include <string>
#include <string_view>
#include <typeinfo>

#include "engine/core/game_object.h"
#include "engine/render/graphics_settings.h"
#include "engine/render/render_texture.h"
#include "engine/render/shader.h"
#include "kestrune/rendering/bloom/mobile_bloom.h"
#include "kestrune/rendering/features/global_values.h"
#include "kestrune/rendering/features/screen_textures.h"
#include "kestrune/rendering/passes/feature_support.h"

namespace Kestrune {
namespace {

constexpr std::string_view kRendererName = "BloomRenderer";

// The first feature of exactly type T (and `name`, when given) of the renderer "BloomRenderer"
// of the current pipeline asset; null with `why` set otherwise.
template <class T>
T* FindFeature(std::string_view name, std::string& why) {
    Engine::RenderPipelineAsset* asset = Engine::GraphicsSettings::currentRenderPipeline();
    if (!asset) {
        why = "there is no render pipeline asset";
        return nullptr;
    }
    Engine::ScriptableRendererData* data = nullptr;
    // The first renderer of that name is the only one searched; a later one with the same name is
    // not tried, even if the feature is missing here.
    for (const auto& entry : asset->rendererDataList)
        if (Engine::ScriptableRendererData* d = entry.Get(); d && d->name() == kRendererName) {
            data = d;
            break;
        }
    if (!data) {
        why = "the render pipeline has no renderer \"BloomRenderer\"";
        return nullptr;
    }
    for (const auto& entry : data->rendererFeatures) {
        Engine::ScriptableRendererFeature* f = entry.Get();
        // Comparing typeid rejects classes derived from T and makes the static_cast valid. An
        // empty `name` accepts any feature of the type.
        if (f && typeid(*f) == typeid(T) && (name.empty() || f->name() == name)) return static_cast<T*>(f);
    }
    why = "the renderer \"BloomRenderer\" has no matching feature";
    return nullptr;
}

void Warn(bool& warned, std::string_view component, const std::string& why) {
    Rendering::WarnOnce(warned, std::string(component) + ": " + why + "; nothing is bound.");
}

}  // namespace

// Copies just the field of view and clip planes, so the current camera keeps its own placement.
// With either camera missing, nothing changes.
void LensFollowingBinder::Update() {
    Engine::Camera* main = mainCamera.Get();
    Engine::Camera* current = currentCamera.Get();
    if (!main || !current) return;
    current->fieldOfView = main->fieldOfView;
    current->nearClipPlane = main->nearClipPlane;
    current->farClipPlane = main->farClipPlane;
}

// Each lookup depends on the one before, and a failure leaves the later pointers null. The
// conditions on `why` test that the previous step succeeded, so the message names the first broken
// link instead of a consequence of it.
void GetBloomRenderFeatureRTToCamera::OnEnable() {
    mainCamera = Engine::Camera::main();
    currentCamera = gameObject()->GetComponent<Engine::Camera>();
    std::string why;
    MobileBloom* bloom = FindFeature<MobileBloom>({}, why);
    Engine::Material* material = bloom ? bloom->settings.blitMaterial.Get() : nullptr;
    if (bloom && !material) why = "the MobileBloom feature has no blit material";
    // The cast gives null both for a missing texture and for one that is not a render texture, so
    // one message covers both.
    auto* mask = material ? dynamic_cast<Engine::RenderTexture*>(material->GetTexture("_BumpMask")) : nullptr;
    if (material && !mask) why = "the bloom material has no \"_BumpMask\" render texture";
    // Requires a mask, so that a missing camera does not overwrite an earlier reason.
    if (!currentCamera && mask) why = "there is no camera on this object";
    if (!mask || !currentCamera) {
        Warn(warned_, "GetBloomRenderFeatureRTToCamera", why);
        return;
    }
    // From here on the camera draws into the bloom mask.
    currentCamera->targetTexture = mask;
}

void GetDepthTransparentTextureToCamera::OnEnable() {
    mainCamera = Engine::Camera::main();
    currentCamera = gameObject()->GetComponent<Engine::Camera>();
    std::string why;
    // Type alone is not enough here: the feature must also be named "SetGlobalTextures".
    GlobalTextures* textures = FindFeature<GlobalTextures>("SetGlobalTextures", why);
    Engine::RenderTexture* map = nullptr;
    if (textures) {
        // The empty check has to come before maps[0] is read. Only the first map is used, and the
        // assignment inside the condition leaves `map` null when its target is of another kind.
        if (textures->settings.maps.empty())
            why = "the \"SetGlobalTextures\" feature has no map";
        else if (!(map = dynamic_cast<Engine::RenderTexture*>(textures->settings.maps[0].targetMap.Get())))
            why = "the first map of \"SetGlobalTextures\" is not a render texture";
    }
    if (!currentCamera && map) why = "there is no camera on this object";
    if (!map || !currentCamera) {
        Warn(warned_, "GetDepthTransparentTextureToCamera", why);
        return;
    }
    currentCamera->targetTexture = map;
}

void GetGlobalFogsPositionFeatureToCamera::OnEnable() {
    std::string why;
    GlobalFogs* fogs = FindFeature<GlobalFogs>({}, why);
    // The position component must sit on this same object. Its absence is reported only if the fog
    // feature was found, which keeps the reason from FindFeature intact.
    auto* position = gameObject()->GetComponent<GlobalFogsPosition>();
    if (fogs && !position) why = "there is no GlobalFogsPosition on this object";
    if (!fogs || !position) {
        Warn(warned_, "GetGlobalFogsPositionFeatureToCamera", why);
        return;
    }
    position->SetGlobalFogs(fogs);
}

void TimeGate::OnEnable() {
    // Paired with OnDisable, this keeps the feature active just while the component is enabled; an
    // unset reference is skipped.
    if (CustomScreenTexture* feature = timeGate.Get()) feature->SetActive(true);
}

void TimeGate::Update() {
    // The static ids are looked up on the first Update and shared by all instances.
    static const int blendId = Engine::Shader::PropertyToID("_TimeGateBlend");
    static const int whiteAddId = Engine::Shader::PropertyToID("_TimeGateWhiteAdd");
    static const int speedAddId = Engine::Shader::PropertyToID("_TimeGateSpeedAdd");
    // These values are global to all shaders, so with several enabled TimeGates the last one
    // updated wins.
    Engine::Shader::SetGlobalFloat(blendId, blend);
    Engine::Shader::SetGlobalFloat(whiteAddId, whiteAdd);
    Engine::Shader::SetGlobalFloat(speedAddId, speedAdd);
}

void TimeGate::OnDisable() {
    if (CustomScreenTexture* feature = timeGate.Get()) feature->SetActive(false);
}

}  // namespace Kestrune
