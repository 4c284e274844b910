#pragma once
// Types of the character authoring screens: scene components with their widget references, for
// the development scene. Not script-visible.
namespace Engine {
class TypeRegistry;
}

namespace Kestrune::Character {

void RegisterAuthoringTypes(Engine::TypeRegistry& registry);

}  // namespace Kestrune::Character
