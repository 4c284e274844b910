#pragma once
// EffectSettings: the effect settings asset ("EffectSettings.asset"): pool lifetime, asset-name
// format and default render layer of particle effects.
#include <string>

#include "kestrune/core/base/scriptable_singleton.h"

namespace Engine {
class TypeRegistry;
}

namespace Kestrune::Effect {

class EffectSettings final : public ScriptableSingleton<EffectSettings> {
public:
    // Idle lifetime in seconds of pooled effect instances.
    float ParticleLifeTime() const { return _particleLifeTime; }
    // Asset name of an effect from its key.
    const std::string& ParitleNameFormat() const { return _particleNameFormat; }
    int ParticleDefaultLayer() const { return _particleDefaultLayer; }

private:
    friend void RegisterEffectSettingsTypes(Engine::TypeRegistry& registry);
    float _particleLifeTime = 30.0f;
    std::string _particleNameFormat = "Particle_{0:00000}";
    int _particleDefaultLayer = 1;
};

}  // namespace Kestrune::Effect
