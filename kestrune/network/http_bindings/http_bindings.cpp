/*
 * Exposes the HTTP functions and the download state to scripts. Script functions are first wrapped
 * into C++ delegates, which hold the function and its argument until the request lets go of them.
 * Save hands a state object back to the script, so that type is bound as well.
 */
#include "kestrune/network/http_bindings/http_bindings.h"

#include <memory>
#include <optional>
#include <string>

#include "engine/script/bind.h"
#include "engine/script/class_stack.h"
#include "kestrune/core/bindings/binding_support.h"
#include "kestrune/network/http_bindings/script_callbacks.h"

namespace Kestrune::Network::Http {
namespace {
using Engine::Script::Bind;
using Engine::Script::LuaFunction;
using Engine::Script::LuaRef;
using Timeout = std::optional<int>;

// Every property has a getter only, so a script can watch a download but change it only through
// CloseState.
void BindState(Engine::TypeRegistry& registry) {
    Bind<SaveRequestState>(registry)
        .Method("CloseState", &SaveRequestState::CloseState)
        .Property("IsClosed", [](const SaveRequestState& s) { return s.IsClosed(); })
        .Property("IsDone", [](const SaveRequestState& s) { return s.IsDone(); })
        .Property("URL", [](const SaveRequestState& s) { return s.URL(); })
        .Property("SavePath", [](const SaveRequestState& s) { return s.SavePath(); })
        .Property("LocalFileSize", [](const SaveRequestState& s) { return s.LocalFileSize(); })
        .Property("DownloadFileSize", [](const SaveRequestState& s) { return s.DownloadFileSize(); })
        .Property("TotalFileSize", [](const SaveRequestState& s) { return s.TotalFileSize(); })
        .Property("Timeout", [](const SaveRequestState& s) { return s.Timeout(); })
        .Property("TimeoutRetry", [](const SaveRequestState& s) { return s.TimeoutRetry(); });
}

// Get, SyncGet and Save take their trailing arguments optionally, as the C++ defaults.
void BindHttp(Engine::TypeRegistry& registry) {
    // Scripts get the static members only and cannot create an instance. Both timeout defaults can
    // be read and written.
    Bind<KesHttp>(registry, Engine::ScriptHolding::StaticOnly)
        .StaticProperty("DefaultGetTimeout", [] { return KesHttp::DefaultGetTimeout(); },
                        [](int s) { KesHttp::SetDefaultGetTimeout(s); })
        .StaticProperty("DefaultSaveTimeout", [] { return KesHttp::DefaultSaveTimeout(); },
                        [](int s) { KesHttp::SetDefaultSaveTimeout(s); })
        .Static("Get", [](const std::string& url, const LuaFunction& callback, const LuaRef& arg, Timeout timeout,
                          Timeout retry) {
            // The script's argument travels inside the wrapped callback, so the user-data
            // parameter is left empty. A missing timeout is passed as -1 and a missing retry as 0.
            // The `true` has the callback delivered on the main thread.
            KesHttp::Get(url, ScriptResponse(callback, arg, true), {}, timeout.value_or(-1), retry.value_or(0));
        })
        .Static("SyncGet", [](const std::string& url, const LuaFunction& callback, const LuaRef& arg, Timeout timeout) {
            // With `false` the callback is not redirected to the main thread but runs directly
            // where SyncGet invokes it.
            KesHttp::SyncGet(url, ScriptResponse(callback, arg, false), {}, timeout.value_or(-1));
        })
        .Static("Save", [](const std::string& url, const std::string& savePath, const LuaFunction& callback,
                           const LuaRef& arg, const LuaFunction& onProgress, Timeout timeout, Timeout retry) {
            // Both callbacks receive the same `arg`, each through its own holder. An invalid
            // script function becomes an empty delegate.
            return KesHttp::Save(url, savePath, ScriptDone(callback, arg), {}, ScriptProgress(onProgress, arg),
                                 timeout.value_or(-1), retry.value_or(0));
        });
}

}  // namespace

// Each type's members are added only when BeginBinding returns true for it, and the two checks are
// independent of each other.
void RegisterHttpScriptBindings(Engine::TypeRegistry& registry) {
    if (Bindings::BeginBinding<SaveRequestState>(registry, "Kestrune.Network.Http.SaveRequestState")) BindState(registry);
    if (Bindings::BeginBinding<KesHttp>(registry, "Kestrune.Network.Http.KesHttp")) BindHttp(registry);
}

}  // namespace Kestrune::Network::Http
