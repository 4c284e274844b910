/*
 * Moves values between Lua and the resource system. ToArgs stores script values as LuaRefs in
 * ResourceArgs, and when a handler made by ToHandler fires, PushArg puts them back on the Lua
 * stack. The Stack specialisations read users and engine objects from script arguments and push
 * notices and user lists.
 */
#include "kestrune/resources/bindings/script_values.h"

#include <memory>
#include <string>

#include "engine/script/class_stack.h"
#include "engine/script/lua_ref_impl.h"
#include "engine/script/object_box.h"

namespace Kestrune::Resource {
namespace {

// What a handler passes to its Lua function.
struct NoticeResource {
    const ResourceRef* ref;
};
struct NoticeArgs {
    const ResourceArgs* args;
};

// any_cast matches the exact stored type, so an int 5 arrives as the number 5, but a type not
// listed here, such as int64_t or const char*, arrives as nil.
void PushArg(lua_State* L, const std::any& a) {
    if (const auto* r = std::any_cast<Engine::Script::LuaRef>(&a)) r->Push(L);
    else if (const auto* s = std::any_cast<std::string>(&a)) lua_pushlstring(L, s->data(), s->size());
    else if (const auto* d = std::any_cast<double>(&a)) lua_pushnumber(L, *d);
    else if (const auto* f = std::any_cast<float>(&a)) lua_pushnumber(L, *f);
    else if (const auto* n = std::any_cast<int>(&a)) lua_pushnumber(L, *n);
    else if (const auto* b = std::any_cast<bool>(&a)) lua_pushboolean(L, *b);
    else lua_pushnil(L);
}

}  // namespace
}  // namespace Kestrune::Resource

template <>
struct Engine::Script::Stack<Kestrune::Resource::NoticeResource> {
    static void Push(lua_State* L, const Kestrune::Resource::NoticeResource& v) {
        // A notice with a ResourceInfo passes that record; without one, the instance is passed.
        if (v.ref->info) Stack<std::shared_ptr<Kestrune::Resource::ResourceInfo>>::Push(L, v.ref->info);
        else PushEngineObject(L, v.ref->instance);
    }
};

template <>
struct Engine::Script::Stack<Kestrune::Resource::NoticeArgs> {
    static void Push(lua_State* L, const Kestrune::Resource::NoticeArgs& v) {
        // No arguments reach the Lua function as nil, not as an empty table.
        if (v.args->empty()) {
            lua_pushnil(L);
            return;
        }
        lua_createtable(L, static_cast<int>(v.args->size()), 0);
        for (size_t i = 0; i < v.args->size(); ++i) {
            Kestrune::Resource::PushArg(L, (*v.args)[i]);
            // Shifts to Lua's counting: C++ element 0 goes to index 1. The call pops the value,
            // leaving the table on top for the next round.
            lua_rawseti(L, -2, static_cast<int>(i + 1));
        }
    }
};

namespace Kestrune::Resource {

ResourceHandler ToHandler(const Engine::Script::LuaFunction& fn) {
    if (!fn.Valid()) return {};
    // The function is captured by value because the handler outlives this call. The two notices
    // hold only addresses, which is enough as they are used up within Call.
    return [fn](const ResourceRef& resource, const ResourceArgs& args) {
        fn.Call(NoticeResource{&resource}, NoticeArgs{&args});
    };
}

ResourceArgs ToArgs(const Engine::Script::LuaTable& table) {
    ResourceArgs out;
    // An invalid table counts as length 0, which gives empty arguments.
    size_t n = table.Valid() ? table.Length() : 0;
    for (size_t i = 1; i <= n; ++i) out.emplace_back(table.Get<Engine::Script::LuaRef>(static_cast<int>(i)));
    return out;
}

}  // namespace Kestrune::Resource

namespace Engine::Script {

bool Stack<Kestrune::Resource::ResourceUser>::Is(lua_State* L, int i) {
    // lua_type is strict, so a number is refused even though Lua could convert it to a string.
    int t = lua_type(L, i);
    return t == LUA_TSTRING || t == LUA_TTABLE || t == LUA_TFUNCTION || t == LUA_TUSERDATA;
}

Kestrune::Resource::ResourceUser Stack<Kestrune::Resource::ResourceUser>::Get(lua_State* L, int i) {
    if (!Is(L, i)) ThrowArgError(L, i, "user (string, table, function or object)");
    if (lua_type(L, i) == LUA_TSTRING) return Kestrune::Resource::ResourceUser(std::string(lua_tostring(L, i)));
    // A boxed object is known by what its box reports; tables, functions and other userdata by
    // their Lua address.
    if (Box* box = ToBox(L, i)) return Kestrune::Resource::ResourceUser(box->identity(box));
    return Kestrune::Resource::ResourceUser(lua_topointer(L, i));
}

void Stack<Kestrune::Resource::UserTable>::Push(lua_State* L, const Kestrune::Resource::UserTable& v) {
    lua_createtable(L, 0, static_cast<int>(v.users->size()));
    for (const auto& [user, handle] : *v.users) {
        if (user.IsText()) lua_pushlstring(L, user.Text().data(), user.Text().size());
        else lua_pushlightuserdata(L, const_cast<void*>(user.Identity()));
        Stack<std::shared_ptr<Kestrune::Resource::ResourceHandleInfo>>::Push(L, handle);
        // Pops key and value, so the table is on top again.
        lua_rawset(L, -3);
    }
}

bool Stack<Kestrune::Resource::ObjectArg>::Is(lua_State* L, int i) {
    if (lua_isnoneornil(L, i)) return true;
    Box* box = ToBox(L, i);
    return box != nullptr && box->cls->info->isObject;
}

Kestrune::Resource::ObjectArg Stack<Kestrune::Resource::ObjectArg>::Get(lua_State* L, int i) {
    if (!Is(L, i)) ThrowArgError(L, i, "engine object");
    if (lua_isnoneornil(L, i)) return {};
    // Is has passed and nil is handled above, so the box cannot be null here.
    Box* box = ToBox(L, i);
    void* p = box->get(box);
    return {p ? box->cls->info->toObject(p) : nullptr};
}

}  // namespace Engine::Script
