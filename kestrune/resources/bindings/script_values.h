#pragma once
// Script values of the resource calls: users, engine-object arguments, notice handlers and
// their argument arrays.
#include "engine/core/object.h"
#include "engine/script/lua_ref.h"
#include "engine/script/stack.h"
#include "kestrune/resources/loading/core/resource_info.h"

namespace Kestrune::Resource {

// An engine object argument of any bound class; nil and destroyed objects read as null.
struct ObjectArg {
    Engine::Object* object = nullptr;
};

// ResourceInfo.Users as a script table: user -> ResourceHandleInfo. Text users are string keys;
// other users (tables, functions, objects) are keys standing for their identity.
struct UserTable {
    const ResourceInfo::UserList* users;
};

// A Lua function as a notice handler: called with (resource, args); an empty function gives
// an empty handler. The resource is the ResourceInfo, or the pooled instance for pool requests.
ResourceHandler ToHandler(const Engine::Script::LuaFunction& fn);
// The elements 1..n of a script array as notice arguments (an empty table: none).
ResourceArgs ToArgs(const Engine::Script::LuaTable& table);

}  // namespace Kestrune::Resource

// A string is a text user; a table, function or object is a user by its identity.
template <>
struct Engine::Script::Stack<Kestrune::Resource::ResourceUser> {
    static constexpr const char* kScriptType = "user";
    static bool Is(lua_State* L, int i);
    static Kestrune::Resource::ResourceUser Get(lua_State* L, int i);
};

template <>
struct Engine::Script::Stack<Kestrune::Resource::UserTable> {
    static constexpr const char* kScriptType = "table";
    static void Push(lua_State* L, const Kestrune::Resource::UserTable& v);
};

template <>
struct Engine::Script::Stack<Kestrune::Resource::ObjectArg> {
    static constexpr const char* kScriptType = "Engine.Object?";
    static bool Is(lua_State* L, int i);
    static Kestrune::Resource::ObjectArg Get(lua_State* L, int i);
};
