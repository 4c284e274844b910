/*
 * Publishes a static script table with one holder per value type, for calls that return results
 * through out parameters. A holder is created when its property is first read and then kept in the
 * Lua registry, so later reads in the same VM give the same object and share its contents.
 */
#include "kestrune/integration/luahelper/lua_out.h"

#include <cstdint>
#include <string>

#include "engine/math/vector2.h"
#include "engine/math/vector3.h"
#include "engine/physics/bindings/physics_bindings.h"
#include "engine/physics/collision/physics.h"
#include "engine/script/bind.h"
#include "engine/script/out.h"
#include "engine/script/script_math.h"

namespace Kestrune {
namespace {

// The VM's holder of T, kept in the registry under the holder's name.
template <class T>
int CachedHolder(lua_State* L, const char* name) {
    // The prefix keeps these keys apart from other registry entries.
    std::string key = std::string("Kestrune.LuaOut.") + name;
    lua_getfield(L, LUA_REGISTRYINDEX, key.c_str());
    if (!lua_isnil(L, -1)) return 1;
    lua_pop(L, 1);
    Engine::Script::PushOut<T>(L);
    // setfield pops the value it stores, so a duplicate is pushed to leave one holder on the stack
    // as the result.
    lua_pushvalue(L, -1);
    lua_setfield(L, LUA_REGISTRYINDEX, key.c_str());
    return 1;
}

template <class T>
void AddHolder(Engine::TypeInfo& info, const char* name) {
    Engine::ScriptMember m;
    m.name = name;
    m.kind = Engine::ScriptMemberKind::StaticProperty;
    // Only the pointer is captured, so name must outlive the registry; the callers pass string
    // literals.
    m.get = [name](lua_State* L) { return CachedHolder<T>(L, name); };
    info.script.members.push_back(std::move(m));
}

}  // namespace

void RegisterLuaOutScriptBindings(Engine::TypeRegistry& registry) {
    registry.Register<LuaOut>("LuaOut");
    // Stops a repeated call before it appends the same members again.
    if (registry.Get<LuaOut>().script.holding != Engine::ScriptHolding::None) return;
    if (registry.Of<Engine::Vector3>() == nullptr) Engine::Script::RegisterScriptMathTypes(registry);
    Engine::RegisterPhysicsScriptBindings(registry);
    Engine::Script::Bind<LuaOut> b(registry, Engine::ScriptHolding::StaticOnly);
    b.Table("");
    b.StaticProperty("Null", [] { return Engine::Script::LuaRef(); });
    Engine::TypeInfo& info = b.Info();
    AddHolder<bool>(info, "Boolean");
    AddHolder<int8_t>(info, "SByte");
    AddHolder<int16_t>(info, "Int16");
    AddHolder<int32_t>(info, "Int32");
    AddHolder<int64_t>(info, "Int64");
    AddHolder<uint8_t>(info, "Byte");
    AddHolder<uint16_t>(info, "UInt16");
    AddHolder<uint32_t>(info, "UInt32");
    AddHolder<uint64_t>(info, "UInt64");
    AddHolder<Engine::RaycastHit>(info, "RaycastHit");
    AddHolder<Engine::Vector2>(info, "Vector2");
    AddHolder<Engine::Vector3>(info, "Vector3");
}

}  // namespace Kestrune
