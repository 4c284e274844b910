#pragma once
// Builds the script tables of registered types inside a VM.
struct lua_State;

namespace Engine {
class TypeRegistry;
}

namespace Engine::Script {

struct Context;

// Class tables at their dotted tables, enums as tables of integers, instance metatables.
void BuildClassTables(lua_State* L, Context& ctx, const TypeRegistry& registry);

// The global IsNull(v): true for nil and for destroyed engine objects.
void OpenObjectSupport(lua_State* L);

}  // namespace Engine::Script
