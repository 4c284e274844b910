#pragma once
// Protected calls into Lua and the guard that every lua_CFunction of the binding layer runs behind.
#include <functional>

#include "engine/script/context.h"
#include "engine/script/lua_fwd.h"
#include "engine/script/vm_handle.h"

namespace Engine::Script {

// Calls the function below `nargs` arguments on L's stack in protected mode. On success leaves
// `nresults` results (LUA_MULTRET: all). On a script error pops everything it pushed and throws
// ScriptError with the script's message and traceback.
void ProtectedCall(lua_State* L, int nargs, int nresults);

// A protected call in two halves, for callers that push the function themselves: BeginCall
// readies the message handler (the resident one when it serves this stack level, else one
// pushed now); the caller pushes the function and its arguments; FinishCall calls, leaves no
// results and returns the stack to `base`. A script error throws ScriptError with the stack at
// `base`; so does a call nested too deep, from BeginCall, before anything is pushed.
struct CallFrame {
    Context* ctx;
    int base;     // the top before the call
    int handler;  // stack index of the message handler
};
CallFrame BeginCall(lua_State* L);
void FinishCall(lua_State* L, const CallFrame& frame, int nargs);
// The same for L with its context `ctx` known (null: none).
CallFrame BeginCall(lua_State* L, Context* ctx);

// BeginCall when the resident handler does not serve; cuts the stack to `keep` and throws the
// script error at its top.
CallFrame BeginCallPushingHandler(lua_State* L, Context* ctx, int base);
[[noreturn]] void ThrowCallError(lua_State* L, int keep);

// Registers the traceback handler of L's VM (once, at VM creation).
void InstallMessageHandler(lua_State* L);

// Keeps the VM's traceback handler on top of L's stack while it lives, so protected calls made
// from the same stack level (a host's per-frame calls) use it instead of pushing one each. The
// stack must be back to the handler when it ends. Scopes nest.
class ResidentHandler {
public:
    explicit ResidentHandler(lua_State* L);
    ~ResidentHandler();
    ResidentHandler(const ResidentHandler&) = delete;
    ResidentHandler& operator=(const ResidentHandler&) = delete;

private:
    lua_State* L_;
    VMHandlePtr handle_;
    int index_ = 0;
    struct {
        int handler = 0, depth = 0;
        lua_State* state = nullptr;
    } previous_;
};

// Runs `fn` catching every C++ exception. Returns fn's result count, or -1 with the error message
// pushed (the caller raises it with lua_error from a frame without live C++ objects).
int GuardedInvoke(lua_State* L, int (*fn)(lua_State*));
int GuardedInvoke(lua_State* L, const std::function<int(lua_State*)>& fn);

// lua_CFunction wrapper: C++ exceptions become Lua errors raised from a plain frame.
template <int (*Fn)(lua_State*)>
int Guarded(lua_State* L);

}  // namespace Engine::Script

namespace Engine::Script {
template <int (*Fn)(lua_State*)>
int Guarded(lua_State* L) {
    int n = GuardedInvoke(L, Fn);
    if (n < 0) return lua_error(L);
    return n;
}

// Inline: a host's per-frame calls go through here.
inline CallFrame BeginCall(lua_State* L, Context* ctx) {
    const int base = lua_gettop(L);
    // A resident handler is only set below the depth limit, so its depth is below it too.
    if (ctx && ctx->residentState == L && ctx->callDepth == ctx->residentDepth && ctx->residentHandler > 0 &&
        ctx->residentHandler <= base)
        return {ctx, base, ctx->residentHandler};
    return BeginCallPushingHandler(L, ctx, base);
}

inline CallFrame BeginCall(lua_State* L) {
    return BeginCall(L, Context::Of(L));
}

inline void FinishCall(lua_State* L, const CallFrame& frame, int nargs) {
    int status;
    if (Context* ctx = frame.ctx) {  // lua_pcall returns every error: no unwinding past the count
        ++ctx->callDepth;
        status = lua_pcall(L, nargs, 0, frame.handler);
        --ctx->callDepth;
    } else {
        status = lua_pcall(L, nargs, 0, frame.handler);
    }
    if (status != 0) ThrowCallError(L, frame.base);
    if (frame.handler > frame.base) lua_settop(L, frame.base);
}
}  // namespace Engine::Script
