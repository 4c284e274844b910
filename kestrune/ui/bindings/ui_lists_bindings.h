#pragma once
// Script bindings of the lists and the chat (kestrune/ui/lists).
namespace Engine {
class TypeRegistry;
}

namespace Kestrune::UI {

void RegisterUiListsScriptBindings(Engine::TypeRegistry& registry);

}  // namespace Kestrune::UI
