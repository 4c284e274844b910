#pragma once
namespace Engine {
class TypeRegistry;
}

namespace Kestrune {

// The global script classes LuaHelper and LuaOut (once per registry).
void RegisterLuaHelperScriptBindings(Engine::TypeRegistry& registry);

}  // namespace Kestrune
