#pragma once
// Registers CharacterActor, AnimatorListener and AnimationSync, and binds CharacterActor and the
// entity handle for scripts. Idempotent.
namespace Engine {
class TypeRegistry;
}

namespace Kestrune {

void RegisterCharacterActorTypes(Engine::TypeRegistry& registry);
void RegisterCharacterActorScriptBindings(Engine::TypeRegistry& registry);

}  // namespace Kestrune
