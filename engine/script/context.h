#pragma once
// Per-VM data of the binding layer, reachable from any lua_State (main or coroutine) of the VM.
#include <memory>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/script/vm_handle.h"

struct lua_State;

namespace Engine {
class TypeInfo;
}

namespace Engine::Script {

struct ClassData;

// Protected calls from C++ into Lua may nest this deep (a C++ callback that calls back into
// the script that called it); deeper calls fail with a script error.
constexpr int kMaxCallDepth = 200;

struct Context {
    VMHandlePtr handle;
    std::unordered_map<std::type_index, ClassData*> classes;
    std::vector<std::unique_ptr<ClassData>> owned;
    // Every type of the registries built into the VM, and for engine object types the class
    // scripts see them as (the type's own, else its nearest script-visible base).
    std::unordered_map<std::type_index, const TypeInfo*> types;
    std::unordered_map<std::type_index, ClassData*> objectClasses;
    unsigned generation = 0;  // distinguishes VMs that reuse an address
    int messageHandler = -2;  // registry ref of the traceback handler (LUA_NOREF until set)
    int callDepth = 0;        // protected calls from C++ now running
    // The traceback handler a ResidentHandler keeps on residentState's stack (0 = none), valid
    // while callDepth is the depth it was pushed at.
    int residentHandler = 0;
    int residentDepth = 0;
    lua_State* residentState = nullptr;

    ClassData* Find(std::type_index type) const {
        auto it = classes.find(type);
        return it == classes.end() ? nullptr : it->second;
    }
    ClassData* ObjectClass(std::type_index type) const {
        auto it = objectClasses.find(type);
        return it == objectClasses.end() ? Find(type) : it->second;
    }

    // The context of L's VM; null when L has none.
    static Context* Of(lua_State* L);
    static void Attach(lua_State* L, Context* ctx);
    static void Detach(lua_State* L);
    static unsigned NextGeneration();
};

}  // namespace Engine::Script
