#pragma once
// Registers CharacterSettings and its records. Idempotent.
namespace Engine {
class TypeRegistry;
}

namespace Kestrune::Character {

void RegisterCharacterSettingsTypes(Engine::TypeRegistry& registry);

}  // namespace Kestrune::Character
