#include "kestrune/network/http_bindings/script_callbacks.h"

#include <memory>
#include <optional>
#include <string>

#include "engine/async/main_thread_executor.h"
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

std::optional<std::string> FailureText(std::exception_ptr failure) {
    if (!failure) return std::nullopt;
    return Describe(failure);
}

}  // namespace

OnResponseDelegate ScriptResponse(const LuaFunction& fn, const LuaRef& arg, bool onMainThread) {
    if (!fn.Valid()) return {};
    OnResponseDelegate call = [h = Hold(fn, arg)](std::exception_ptr failure, const std::string& text, const std::any&) {
        h->fn.Call(FailureText(failure), text, h->arg);
    };
    return onMainThread ? ResponseOnMainThread(std::move(call)) : call;
}

OnDoneDelegate ScriptDone(const LuaFunction& fn, const LuaRef& arg) {
    if (!fn.Valid()) return {};
    return DoneOnMainThread([h = Hold(fn, arg)](std::exception_ptr failure, const std::any&) {
        h->fn.Call(FailureText(failure), h->arg);
    });
}

OnProgressDelegate ScriptProgress(const LuaFunction& fn, const LuaRef& arg) {
    if (!fn.Valid()) return {};
    return ProgressOnMainThread([h = Hold(fn, arg)](std::int64_t fileSize, std::int64_t totalSize, const std::any&) {
        h->fn.Call(fileSize, totalSize, h->arg);
    });
}

}  // namespace Kestrune::Network::Http
