/*
 * Describes the two blur features to the type registry. Engine render types and shader programs
 * come first, then each settings record ahead of the feature that holds it, so a feature's
 * settings field refers to a type that is already registered.
 */
#include "kestrune/rendering/bloom/register_types.h"

#include "engine/render/register_types.h"
#include "engine/types/type_registry.h"
#include "kestrune/rendering/bloom/kawase_blur.h"
#include "kestrune/rendering/bloom/mobile_bloom.h"
#include "kestrune/rendering/shaders/shader_programs.h"

namespace Kestrune {

void RegisterBloomTypes(Engine::TypeRegistry& registry) {
    Engine::RegisterRenderTypes(registry);
    Rendering::RegisterShaderPrograms();
    using Settings = MobileBloom::MobileBloomSettings;
    // The quoted names are separate from the C++ identifiers: renaming a member leaves its
    // registered name as it was.
    registry.Register<Settings>("Kestrune.MobileBloom.MobileBloomSettings")
        .Field("Event", &Settings::Event)
        .Field("blitMaterial", &Settings::blitMaterial)
        .Field("BlurAmount", &Settings::BlurAmount)
        .Field("BloomAmount", &Settings::BloomAmount)
        .Field("BloomThreshold", &Settings::BloomThreshold)
        .Field("BloomAdd", &Settings::BloomAdd)
        .Field("OrigBlend", &Settings::OrigBlend);
    registry.Register<MobileBloom, Engine::ScriptableRendererFeature>("Kestrune.MobileBloom")
        .Field("settings", &MobileBloom::settings);

    using KawaseSettings = KawaseBlur::Settings;
    // These are the six settings that KawaseBlur::Create copies into its pass; a new one has to be
    // added in both places to be registered and used.
    registry.Register<KawaseSettings>("Kestrune.KawaseBlur.Settings")
        .Field("renderPassEvent", &KawaseSettings::renderPassEvent)
        .Field("blurMaterial", &KawaseSettings::blurMaterial)
        .Field("blurPasses", &KawaseSettings::blurPasses)
        .Field("downsample", &KawaseSettings::downsample)
        .Field("copyToFramebuffer", &KawaseSettings::copyToFramebuffer)
        .Field("targetName", &KawaseSettings::targetName);
    registry.Register<KawaseBlur, Engine::ScriptableRendererFeature>("Kestrune.KawaseBlur")
        .Field("settings", &KawaseBlur::settings);
}

}  // namespace Kestrune
