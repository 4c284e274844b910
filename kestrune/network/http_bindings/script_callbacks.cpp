#include "kestrune/network/http_bindings/script_callbacks.h"

#include <memory>
#include <optional>
#include <string>

#include "engine/async/main_thread_executor.h"
#include "engine/log/debug.h"
#include "engine/script/lua_ref_impl.h"
#include "kestrune/network/http/callbacks.h"
#include "kestrune/network/http/main_thread_callbacks.h"

namespace Kestrune::Network::Http {
namespace {
using Engine::Script::LuaFunction;
using Engine::Script::LuaRef;

struct Held {
    LuaFunction fn;
    LuaRef arg;
};

// Shared by the copies the HTTP threads hold; the last owner may be on any thread, so the
// references are dropped on the main thread.
std::shared_ptr<const Held> Hold(const LuaFunction& fn, const LuaRef& arg) {
    return std::shared_ptr<const Held>(new Held{fn, arg}, [](const Held* h) {
        if (Engine::MainThread().IsMainThread()) delete h;
        else Engine::MainThread().Post([h] { delete h; });
    });
}

// A script callback's error is logged with its traceback and ends only that callback.
template <class... A>
void CallLogged(const LuaFunction& fn, A&&... args) {
    try {
        fn.Call(std::forward<A>(args)...);
    } catch (const std::exception& e) {
        Engine::Debug::LogException(e);
    }
}

std::optional<std::string> FailureText(std::exception_ptr failure) {
    if (!failure) return std::nullopt;
    return Describe(failure);
}

}  // namespace

OnResponseDelegate ScriptResponse(const LuaFunction& fn, const LuaRef& arg, bool onMainThread) {
    if (!fn.Valid()) return {};
    OnResponseDelegate call = [h = Hold(fn, arg)](std::exception_ptr failure, const std::string& text, const std::any&) {
        CallLogged(h->fn, FailureText(failure), text, h->arg);
    };
    return onMainThread ? ResponseOnMainThread(std::move(call)) : call;
}

OnDoneDelegate ScriptDone(const LuaFunction& fn, const LuaRef& arg) {
    if (!fn.Valid()) return {};
    return DoneOnMainThread([h = Hold(fn, arg)](std::exception_ptr failure, const std::any&) {
        CallLogged(h->fn, FailureText(failure), h->arg);
    });
}

OnProgressDelegate ScriptProgress(const LuaFunction& fn, const LuaRef& arg) {
    if (!fn.Valid()) return {};
    return ProgressOnMainThread([h = Hold(fn, arg)](std::int64_t fileSize, std::int64_t totalSize, const std::any&) {
        CallLogged(h->fn, fileSize, totalSize, h->arg);
    });
}

}  // namespace Kestrune::Network::Http
