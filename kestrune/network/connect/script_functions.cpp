/*
 * Holds the one process-wide resolver through which script functions are looked up by name.
 */
#include "kestrune/network/connect/script_functions.h"

namespace Kestrune::Network {
namespace {
ScriptFunctionResolver& Resolver() {
    // Built on first use, so static initialisation in other files cannot reach it too early.
    static ScriptFunctionResolver resolver;
    return resolver;
}
}  // namespace

void SetScriptFunctionResolver(ScriptFunctionResolver resolver) { Resolver() = std::move(resolver); }

Engine::Script::LuaFunction ResolveScriptFunction(std::string_view dottedName) {
    auto& resolver = Resolver();
    return resolver ? resolver(dottedName) : Engine::Script::LuaFunction{};
}

}  // namespace Kestrune::Network
