#pragma once
// Registers the mesh and texture combiners, so the character settings can name them. Idempotent.
namespace Engine {
class TypeRegistry;
}

namespace Kestrune::Character {

void RegisterCombiningTypes(Engine::TypeRegistry& registry);

}  // namespace Kestrune::Character
