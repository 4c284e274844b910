#pragma once
// The Lua VM (LuaJIT): standard libraries, the script modules and the binding layer's context.
// Main-thread only (asserted in debug builds). Closing is explicit or at destruction; references
// taken from it stay inert afterwards.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/script/lua_ref.h"
#include "engine/script/stack.h"
#include "engine/script/vm_handle.h"

namespace Engine {
class TypeRegistry;
}

namespace Engine::Script {

struct Context;

// A script found by a module loader: its bytes and the chunk name used in messages.
struct ScriptSource {
    std::string bytes;
    std::string chunkName;
};
using ModuleLoader = std::function<std::optional<ScriptSource>(std::string_view moduleName)>;

class LuaVM {
public:
    LuaVM();
    ~LuaVM();
    LuaVM(const LuaVM&) = delete;
    LuaVM& operator=(const LuaVM&) = delete;

    lua_State* State() const noexcept { return handle_->L; }
    bool IsOpen() const noexcept { return handle_->Open(); }
    const VMHandlePtr& Handle() const noexcept { return handle_; }
    void Close();

    // Compiles and runs a chunk; returns its results. Throws ScriptError.
    LuaResults DoString(std::string_view code, std::string_view chunkName = "=(string)");

    // Dotted global lookups ("Network.OnReceive"): empty when a part is missing or of another type.
    LuaRef GetGlobal(std::string_view dottedName) const;
    LuaFunction GetFunction(std::string_view dottedName) const;
    LuaTable GetTable(std::string_view dottedName) const;

    template <class T>
    void SetGlobal(std::string_view name, T&& value) {
        lua_State* L = Checked();
        Script::Push(L, std::forward<T>(value));
        lua_setfield(L, LUA_GLOBALSINDEX, std::string(name).c_str());
    }

    // Builds the script tables of every type of `registry` that scripts see.
    void RegisterTypes(const TypeRegistry& registry);

    // Adds a module searcher to require, tried right after package.preload.
    void AddModuleLoader(ModuleLoader loader);

    void FullGC();
    void StepGC(int kilobytes = 0);
    int MemoryKilobytes() const;

private:
    lua_State* Checked() const;

    VMHandlePtr handle_;
    std::unique_ptr<Context> context_;
};

}  // namespace Engine::Script
