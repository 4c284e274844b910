#include "kestrune/rendering/bloom/register_types.h"

#include "engine/render/register_types.h"
#include "engine/types/type_registry.h"
#include "kestrune/rendering/bloom/mobile_bloom.h"

namespace Kestrune {

void RegisterBloomTypes(Engine::TypeRegistry& registry) {
    Engine::RegisterRenderTypes(registry);
    using Settings = MobileBloom::MobileBloomSettings;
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
}

}  // namespace Kestrune
