/*
 * Creates a LuaJIT state, connects it to the handle and context the binding layer uses, and runs
 * scripts on it. The handle is shared with references, so setting its L to null in Close is what
 * makes them invalid. Operations that need an open VM go through Checked, which throws on a closed
 * one, while the global lookups return empty results instead.
 */
#include "engine/script/lua_vm.h"

#include <stdexcept>

#include "engine/script/call.h"
#include "engine/script/class_builder.h"
#include "engine/script/context.h"
#include "engine/script/int64.h"
#include "engine/script/modules.h"
#include "engine/script/object_box.h"

namespace Engine::Script {
namespace {

// Runs under lua_cpcall, so a Lua error in here becomes an error code in the constructor. The
// standard libraries come first because OpenModules needs the package table.
int OpenAll(lua_State* L) {
    luaL_openlibs(L);
    InstallMessageHandler(L);
    OpenInt64(L);
    OpenModules(L);
    OpenObjectSupport(L);
    return 0;
}

// Pushes the value of a dotted global name, or nil.
void PushDotted(lua_State* L, std::string_view name) {
    lua_pushvalue(L, LUA_GLOBALSINDEX);
    size_t start = 0;
    while (true) {
        size_t dot = name.find('.', start);
        // For "Network.OnReceive" the first turn takes "Network" (dot 7, next start 8) and the
        // second takes the rest. Each turn replaces the table on top by its field, so exactly one
        // value is left.
        std::string_view part = name.substr(start, dot == std::string_view::npos ? dot : dot - start);
        if (!lua_istable(L, -1)) {
            lua_pop(L, 1);
            lua_pushnil(L);
            return;
        }
        lua_pushlstring(L, part.data(), part.size());
        lua_rawget(L, -2);
        lua_remove(L, -2);
        if (dot == std::string_view::npos) return;
        start = dot + 1;
    }
}

}  // namespace

LuaVM::LuaVM() : handle_(std::make_shared<VMHandle>()), context_(std::make_unique<Context>()) {
    lua_State* L = luaL_newstate();
    if (L == nullptr) throw std::runtime_error("cannot create the Lua VM");
    handle_->L = L;
    handle_->context = context_.get();
    context_->handle = handle_;
    context_->generation = Context::NextGeneration();
    // Comes before OpenAll, since LuaRef::FromStack gives an empty reference when the state has no
    // context.
    Context::Attach(L, context_.get());
    if (lua_cpcall(L, OpenAll, nullptr) != 0) {
        std::string message = lua_tostring(L, -1) ? lua_tostring(L, -1) : "unknown error";
        // A throwing constructor runs no destructor, so the state is closed here; the message was
        // copied first because its text belongs to the state.
        Close();
        throw std::runtime_error("cannot open the Lua libraries: " + message);
    }
}

LuaVM::~LuaVM() { Close(); }

void LuaVM::Close() {
    lua_State* L = handle_->L;
    if (L == nullptr) return;
    handle_->AssertThread();
    handle_->L = nullptr;  // references become inert before finalizers run
    handle_->context = nullptr;
    Context::Detach(L);
    // Runs the remaining __gc finalizers, so the context's containers are cleared only afterwards.
    lua_close(L);
    context_->classes.clear();
    context_->owned.clear();
}

lua_State* LuaVM::Checked() const {
    if (!handle_->Open()) throw std::logic_error("the Lua VM is closed");
    handle_->AssertThread();
    return handle_->L;
}

LuaResults LuaVM::DoString(std::string_view code, std::string_view chunkName) {
    lua_State* L = Checked();
    int base = lua_gettop(L);
    // Lua needs a zero-terminated chunk name, which a string_view does not promise.
    std::string name(chunkName);
    if (luaL_loadbuffer(L, code.data(), code.size(), name.c_str()) != 0) {
        std::string message = lua_tostring(L, -1);
        lua_settop(L, base);
        throw ScriptError(std::move(message), "");
    }
    ProtectedCall(L, 0, LUA_MULTRET);
    LuaResults results;
    for (int i = base + 1; i <= lua_gettop(L); ++i) results.push_back(LuaRef::FromStack(L, i));
    lua_settop(L, base);
    return results;
}

LuaRef LuaVM::GetGlobal(std::string_view dottedName) const {
    if (!IsOpen()) return {};
    lua_State* L = Checked();
    PushDotted(L, dottedName);
    LuaRef r = LuaRef::FromStack(L, -1);
    lua_pop(L, 1);
    return r;
}

LuaFunction LuaVM::GetFunction(std::string_view dottedName) const {
    if (!IsOpen()) return {};
    lua_State* L = Checked();
    PushDotted(L, dottedName);
    LuaFunction f = LuaFunction::FromStack(L, -1);
    lua_pop(L, 1);
    return f;
}

LuaTable LuaVM::GetTable(std::string_view dottedName) const {
    if (!IsOpen()) return {};
    lua_State* L = Checked();
    PushDotted(L, dottedName);
    LuaTable t = LuaTable::FromStack(L, -1);
    lua_pop(L, 1);
    return t;
}

void LuaVM::RegisterTypes(const TypeRegistry& registry) { BuildClassTables(Checked(), *context_, registry); }

void LuaVM::AddModuleLoader(ModuleLoader loader) {
    lua_State* L = Checked();
    lua_getfield(L, LUA_GLOBALSINDEX, "table");
    lua_getfield(L, -1, "insert");
    lua_getfield(L, LUA_GLOBALSINDEX, "package");
    lua_getfield(L, -1, "loaders");
    lua_remove(L, -2);
    // The call becomes table.insert(package.loaders, 2, closure). Slot 1 is the preload searcher;
    // a loader added later also goes to slot 2 and is tried before the earlier ones.
    lua_pushinteger(L, 2);
    PushClosure(L, [loader = std::move(loader)](lua_State* S) -> int {
        std::string name = Stack<std::string>::Get(S, 1);
        std::optional<ScriptSource> source = loader(name);
        if (!source) {
            // require adds this text to its error if no later searcher finds the module.
            lua_pushfstring(S, "\n\tno script for '%s'", name.c_str());
            return 1;
        }
        if (luaL_loadbuffer(S, source->bytes.data(), source->bytes.size(), source->chunkName.c_str()) != 0) {
            std::string message = lua_tostring(S, -1);
            lua_pop(S, 1);
            throw std::runtime_error("error loading module '" + name + "': " + message);
        }
        return 1;
    });
    ProtectedCall(L, 3, 0);
    lua_pop(L, 1);
}

void LuaVM::FullGC() { lua_gc(Checked(), LUA_GCCOLLECT, 0); }

void LuaVM::StepGC(int kilobytes) { lua_gc(Checked(), LUA_GCSTEP, kilobytes); }

int LuaVM::MemoryKilobytes() const { return lua_gc(Checked(), LUA_GCCOUNT, 0); }

}  // namespace Engine::Script
