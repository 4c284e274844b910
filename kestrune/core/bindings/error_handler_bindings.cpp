/*
 * Exposes KesErrorHandler to Lua: its two traceback hooks as static fields, handed over by
 * address, and the static functions that report and fetch a traceback.
 */
#include "kestrune/core/base/kes_error_handler.h"
#include "kestrune/core/bindings/binding_support.h"
#include "kestrune/core/bindings/core_bindings.h"

namespace Kestrune::Bindings {

void RegisterErrorHandlerScriptBindings(Engine::TypeRegistry& registry) {
    // When BeginBinding returns false, the function ends before any member is added.
    if (!BeginBinding<KesErrorHandler>(registry, "Kestrune.KesErrorHandler")) return;
    Engine::Script::Bind<KesErrorHandler>(registry, Engine::ScriptHolding::StaticOnly)
        .StaticField("OnScriptTraceback", &KesErrorHandler::OnScriptTraceback)
        .StaticField("OnGetScriptTraceback", &KesErrorHandler::OnGetScriptTraceback)
        .Static("ScriptTraceback", [](const std::string& method) { KesErrorHandler::ScriptTraceback(method); })
        .Static("GetScriptTraceback", [] { return KesErrorHandler::GetScriptTraceback(); });
}

}  // namespace Kestrune::Bindings
