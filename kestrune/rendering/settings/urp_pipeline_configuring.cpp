/*
 * Reads and writes single fields of the current pipeline asset through member pointers. Each
 * getter names a field and calls Read; each setter calls Write, and the two resolution setters
 * check the size first. No asset is kept between calls, so a change of pipeline asset shows at the
 * next call.
 */
#include "kestrune/rendering/settings/urp_pipeline_configuring.h"

#include <stdexcept>
#include <string>

#include "engine/render/graphics_settings.h"
#include "engine/render/render_pipeline_asset.h"

namespace Kestrune {
namespace {

Engine::RenderPipelineAsset* Current() {
    return Engine::GraphicsSettings::currentRenderPipeline();
}

// The value of `member` on the current asset, else its default.
template <class V>
V Read(V Engine::RenderPipelineAsset::*member) {
    // Built at first use, once for each value type V. Being const and separate from the asset, it
    // keeps its values whatever Write does.
    static const Engine::RenderPipelineAsset defaults;
    const Engine::RenderPipelineAsset* asset = Current();
    return (asset ? *asset : defaults).*member;
}

// V is deduced from both arguments, so `value` must have exactly the field's type: a float for an
// int field does not compile.
template <class V>
void Write(V Engine::RenderPipelineAsset::*member, V value) {
    if (Engine::RenderPipelineAsset* asset = Current()) asset->*member = value;
}

}  // namespace

// `operation` only opens the message, so callers pass the name their own user knows: 1000 texels
// from SetShadowResolution gives "SetShadowResolution: 1000 is not a shadow resolution ...".
void URPPipelineConfiguring::CheckShadowResolution(const char* operation, int texels) {
    if (Engine::RenderPipelineAsset::IsShadowResolution(texels)) return;
    throw std::invalid_argument(std::string(operation) + ": " + std::to_string(texels) +
                                " is not a shadow resolution (256, 512, 1024, 2048, 4096 or 8192)");
}

bool URPPipelineConfiguring::MainLightCastShadows() {
    return Read(&Engine::RenderPipelineAsset::mainLightShadowsSupported);
}
// Changes the pipeline asset alone; SettingSystem::SetShadowEnable switches the quality level's
// shadows as well.
void URPPipelineConfiguring::SetMainLightCastShadows(bool value) {
    Write(&Engine::RenderPipelineAsset::mainLightShadowsSupported, value);
}
bool URPPipelineConfiguring::AdditionalLightCastShadows() {
    return Read(&Engine::RenderPipelineAsset::additionalLightShadowsSupported);
}
void URPPipelineConfiguring::SetAdditionalLightCastShadows(bool value) {
    Write(&Engine::RenderPipelineAsset::additionalLightShadowsSupported, value);
}
int URPPipelineConfiguring::MainLightShadowResolution() {
    return Read(&Engine::RenderPipelineAsset::mainLightShadowmapResolution);
}
void URPPipelineConfiguring::SetMainLightShadowResolution(int texels) {
    // Checked before Write, so a bad size throws even when no asset is set, and the stored size
    // stays as it was.
    CheckShadowResolution("MainLightShadowResolution", texels);
    Write(&Engine::RenderPipelineAsset::mainLightShadowmapResolution, texels);
}
int URPPipelineConfiguring::AdditionalLightShadowResolution() {
    return Read(&Engine::RenderPipelineAsset::additionalLightsShadowmapResolution);
}
void URPPipelineConfiguring::SetAdditionalLightShadowResolution(int texels) {
    CheckShadowResolution("AdditionalLightShadowResolution", texels);
    Write(&Engine::RenderPipelineAsset::additionalLightsShadowmapResolution, texels);
}
float URPPipelineConfiguring::Cascade2Split() {
    return Read(&Engine::RenderPipelineAsset::cascade2Split);
}
void URPPipelineConfiguring::SetCascade2Split(float split) {
    Write(&Engine::RenderPipelineAsset::cascade2Split, split);
}
// Returned by value: changing the result does not touch the asset, so a new split has to go
// through SetCascade4Split.
Engine::Vector3 URPPipelineConfiguring::Cascade4Split() {
    return Read(&Engine::RenderPipelineAsset::cascade4Split);
}
void URPPipelineConfiguring::SetCascade4Split(Engine::Vector3 splits) {
    Write(&Engine::RenderPipelineAsset::cascade4Split, splits);
}
bool URPPipelineConfiguring::SoftShadowsEnabled() {
    return Read(&Engine::RenderPipelineAsset::softShadowsSupported);
}
void URPPipelineConfiguring::SetSoftShadowsEnabled(bool value) {
    Write(&Engine::RenderPipelineAsset::softShadowsSupported, value);
}

}  // namespace Kestrune
