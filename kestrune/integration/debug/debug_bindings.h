#pragma once
// Script bindings of the debug overlay (once per registry): DebugDisplay.Instace and
// UpdateRoleCounterText.
namespace Engine {
class TypeRegistry;
}

namespace Kestrune {

void RegisterDebugScriptBindings(Engine::TypeRegistry& registry);

}  // namespace Kestrune
