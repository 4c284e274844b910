#pragma once
// Script bindings of the effect classes: Kestrune.Effect.KesEffect (plays and stops) and
// Kestrune.Effect.ParticleHandler (constructor, Stop, play_LifeTime).
namespace Engine {
class TypeRegistry;
}

namespace Kestrune::Effect {

// Registers the effect types too. Idempotent.
void RegisterEffectScriptBindings(Engine::TypeRegistry& registry);

}  // namespace Kestrune::Effect
