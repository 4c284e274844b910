#pragma once
// What scripts see of the characters and world: Kestrune.Navigation.KesNavigation, the globals
// NavigationHelper and SceneObjectControlSystem (with its Instance), and SceneObjectControl.
namespace Engine {
class TypeRegistry;
}

namespace Kestrune {

void RegisterCharactersScriptBindings(Engine::TypeRegistry& registry);

}  // namespace Kestrune
