#pragma once
// ParticleController with its rows and ParticleSettingLock, with the engine's particle types.
// Idempotent.
namespace Engine {
class TypeRegistry;
}

namespace Kestrune::Effect {

void RegisterEffectControllerTypes(Engine::TypeRegistry& registry);

}  // namespace Kestrune::Effect
