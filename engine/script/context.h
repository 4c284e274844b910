#pragma once
// Per-VM data of the binding layer, reachable from any lua_State (main or coroutine) of the VM.
#include <memory>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/script/vm_handle.h"

struct lua_State;

namespace Engine::Script {

struct ClassData;

struct Context {
    VMHandlePtr handle;
    std::unordered_map<std::type_index, ClassData*> classes;
    std::vector<std::unique_ptr<ClassData>> owned;
    unsigned generation = 0;  // distinguishes VMs that reuse an address
    int messageHandler = -2;  // registry ref of the traceback handler (LUA_NOREF until set)

    ClassData* Find(std::type_index type) const {
        auto it = classes.find(type);
        return it == classes.end() ? nullptr : it->second;
    }

    // The context of L's VM; null when L has none.
    static Context* Of(lua_State* L);
    static void Attach(lua_State* L, Context* ctx);
    static void Detach(lua_State* L);
    static unsigned NextGeneration();
};

}  // namespace Engine::Script
