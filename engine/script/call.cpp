/*
 * Runs Lua functions from C++ in protected mode and turns their failures into ScriptError;
 * GuardedInvoke covers the other direction and turns C++ exceptions into a pushed message and -1.
 * A message handler below the called function appends the traceback to the error text, and
 * ThrowCallError splits the two again. The Context counts running protected calls in callDepth,
 * which limits nesting and also tells whether a handler kept on the stack by ResidentHandler may
 * serve a call.
 */
#include "engine/script/call.h"

#include <string>

#include "engine/script/context.h"
#include "engine/script/lua_fwd.h"
#include "engine/script/script_error.h"

namespace Engine::Script {
namespace {

// ThrowCallError cuts the error text here, so it must match what luaL_traceback writes between
// message and trace.
constexpr const char* kTraceMark = "\nstack traceback:";

// Message handler: appends the traceback to the error text.
int MessageHandler(lua_State* L) {
    const char* msg = lua_tostring(L, 1);
    if (msg == nullptr) {
        if (luaL_callmeta(L, 1, "__tostring") && lua_type(L, -1) == LUA_TSTRING) {
            msg = lua_tostring(L, -1);
        } else {
            msg = lua_pushfstring(L, "(error object is a %s value)", luaL_typename(L, 1));
        }
    }
    // Level 1 leaves the handler itself, level 0, out of the trace.
    luaL_traceback(L, L, msg, 1);
    return 1;
}

template <class F>
int Invoke(lua_State* L, const F& fn) {
    try {
        return fn(L);
    } catch (const ScriptError& e) {
        // Only the message is passed on; the traceback held by the ScriptError is dropped here.
        lua_pushlstring(L, e.Message().data(), e.Message().size());
    } catch (const std::exception& e) {
        lua_pushstring(L, e.what());
    }  // anything else (a Lua error unwinding through us) keeps propagating
    return -1;
}

// Counts the protected calls of a VM that are running.
struct DepthGuard {
    explicit DepthGuard(Context* c) : ctx(c) {
        if (ctx) ++ctx->callDepth;
    }
    ~DepthGuard() {
        if (ctx) --ctx->callDepth;
    }
    DepthGuard(const DepthGuard&) = delete;
    DepthGuard& operator=(const DepthGuard&) = delete;
    Context* ctx;
};

// The resident handler when it serves the current stack frame: the frame it was pushed in (no
// protected call entered since, so no C function of a script is running on L) and below `limit`.
int ResidentIndex(lua_State* L, const Context* ctx, int limit) {
    if (ctx == nullptr || ctx->residentHandler <= 0 || ctx->callDepth != ctx->residentDepth ||
        ctx->residentState != L)
        return 0;
    // The handler must lie below the function. With the handler at 3, a function at 4 gives limit
    // 3 and is served; a function at 3 gives limit 2 and gets 0.
    return ctx->residentHandler <= limit ? ctx->residentHandler : 0;
}

void PushHandler(lua_State* L, const Context* ctx) {
    if (ctx && ctx->messageHandler >= 0)
        lua_rawgeti(L, LUA_REGISTRYINDEX, ctx->messageHandler);
    else
        lua_pushcfunction(L, MessageHandler);
}

[[noreturn]] void ThrowTooDeep(lua_State* L, int funcIndex) {
    lua_settop(L, funcIndex - 1);
    throw ScriptError("calls from C++ into Lua nested more than " + std::to_string(kMaxCallDepth) +
                          " deep (a callback that calls itself again?)",
                      "");
}

}  // namespace

[[noreturn]] void ThrowCallError(lua_State* L, int keep) {
    size_t len = 0;
    const char* text = lua_tolstring(L, -1, &len);
    // Copied before lua_settop, because Lua may free the string once it has left the stack.
    std::string full = text ? std::string(text, len) : std::string("(error without message)");
    lua_settop(L, keep);
    std::string message = full;
    std::string traceback;
    // Searching from the end keeps an earlier trace quoted inside the message as part of the
    // message.
    if (auto at = full.rfind(kTraceMark); at != std::string::npos) {
        message = full.substr(0, at);
        traceback = full.substr(at + 1);
    }
    throw ScriptError(std::move(message), std::move(traceback));
}

namespace {

int Run(lua_State* L, Context* ctx, int nargs, int nresults, int handler) {
    DepthGuard depth(ctx);
    return lua_pcall(L, nargs, nresults, handler);
}

}  // namespace

void ProtectedCall(lua_State* L, int nargs, int nresults) {
    // With top 5 and two arguments the function is at 3. The handler is inserted there and moves
    // the function to 4; after the call, removing index 3 leaves just the results.
    int funcIndex = lua_gettop(L) - nargs;
    Context* ctx = Context::Of(L);
    if (ctx && ctx->callDepth >= kMaxCallDepth) ThrowTooDeep(L, funcIndex);
    if (int resident = ResidentIndex(L, ctx, funcIndex - 1)) {
        if (Run(L, ctx, nargs, nresults, resident) != 0) ThrowCallError(L, funcIndex - 1);
        return;
    }
    PushHandler(L, ctx);
    lua_insert(L, funcIndex);
    if (Run(L, ctx, nargs, nresults, funcIndex) != 0) ThrowCallError(L, funcIndex - 1);
    lua_remove(L, funcIndex);
}

CallFrame BeginCallPushingHandler(lua_State* L, Context* ctx, int base) {
    if (ctx && ctx->callDepth >= kMaxCallDepth) ThrowTooDeep(L, base + 1);
    if (int resident = ResidentIndex(L, ctx, base)) return {ctx, base, resident};
    PushHandler(L, ctx);
    return {ctx, base, base + 1};
}

ResidentHandler::ResidentHandler(lua_State* L) : L_(L) {
    Context* ctx = Context::Of(L);
    if (ctx == nullptr) return;
    handle_ = ctx->handle;
    PushHandler(L, ctx);
    index_ = lua_gettop(L);
    // Saved so that the destructor can put an outer scope's handler back when scopes nest.
    previous_ = {ctx->residentHandler, ctx->residentDepth, ctx->residentState};
    ctx->residentHandler =
        ctx->callDepth < kMaxCallDepth ? index_ : 0;  // too deep: calls push and fail as before
    ctx->residentDepth = ctx->callDepth;
    ctx->residentState = L;
}

ResidentHandler::~ResidentHandler() {
    // The handle is asked before L_ is touched, since L_ is no longer valid once the VM has
    // closed.
    if (index_ == 0 || !handle_ || !handle_->Open()) return;  // the VM closed meanwhile
    if (Context* ctx = Context::Of(L_)) {
        ctx->residentHandler = previous_.handler;
        ctx->residentDepth = previous_.depth;
        ctx->residentState = previous_.state;
    }
    // Values left above the handler stay in place: it is removed from beneath them, but only if
    // that slot still holds MessageHandler.
    const int top = lua_gettop(L_);
    if (top == index_)
        lua_settop(L_, index_ - 1);
    else if (top > index_ && lua_tocfunction(L_, index_) == MessageHandler)
        lua_remove(L_, index_);
}

void InstallMessageHandler(lua_State* L) {
    Context* ctx = Context::Of(L);
    if (ctx == nullptr) return;
    lua_pushcfunction(L, MessageHandler);
    ctx->messageHandler = luaL_ref(L, LUA_REGISTRYINDEX);
}

int GuardedInvoke(lua_State* L, int (*fn)(lua_State*)) {
    return Invoke(L, fn);
}

int GuardedInvoke(lua_State* L, const std::function<int(lua_State*)>& fn) {
    return Invoke(L, fn);
}

}  // namespace Engine::Script
