#pragma once
// Shared liveness of one Lua VM: references keep it, the VM clears `L` when it closes.
#include <cassert>
#include <memory>
#include <thread>

struct lua_State;

namespace Engine::Script {

struct Context;

struct VMHandle {
    lua_State* L = nullptr;
    Context* context = nullptr;  // the binding layer's data of the VM while it is open
    std::thread::id owner = std::this_thread::get_id();

    bool Open() const noexcept { return L != nullptr; }
    void AssertThread() const noexcept { assert(std::this_thread::get_id() == owner && "Lua VM is main-thread only"); }
};

using VMHandlePtr = std::shared_ptr<VMHandle>;

}  // namespace Engine::Script
