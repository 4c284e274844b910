/*
 * Describes the effect settings asset to the type registry, after the core base types.
 */
#include "kestrune/effects/settings/register_types.h"

#include "engine/types/type_registry.h"
#include "kestrune/core/base/register_types.h"
#include "kestrune/effects/settings/effect_settings.h"

namespace Kestrune::Effect {

void RegisterEffectSettingsTypes(Engine::TypeRegistry& registry) {
    RegisterCoreBaseTypes(registry);
    // The fields are private; this function can take their addresses because EffectSettings
    // declares it a friend.
    registry.Register<EffectSettings, Engine::SettingsAsset>("Kestrune.Effect.EffectSettings")
        .Field("_particleLifeTime", &EffectSettings::_particleLifeTime)
        .Field("_particleNameFormat", &EffectSettings::_particleNameFormat)
        .Field("_particleDefaultLayer", &EffectSettings::_particleDefaultLayer);
}

}  // namespace Kestrune::Effect
