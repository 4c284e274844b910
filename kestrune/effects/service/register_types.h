#pragma once
// KesEffect and ParticleHandler, with the controller, settings and pool types. Idempotent.
namespace Engine {
class TypeRegistry;
}

namespace Kestrune::Effect {

void RegisterEffectServiceTypes(Engine::TypeRegistry& registry);

}  // namespace Kestrune::Effect
