#pragma once
// Types and script bindings of the model controller, the weapon mesh switch and the flat ambient
// lighting component.
namespace Engine {
class TypeRegistry;
}

namespace Kestrune::Character {

void RegisterModelControllerTypes(Engine::TypeRegistry& registry);

}  // namespace Kestrune::Character
