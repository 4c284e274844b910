#pragma once
// How the connection finds the global script functions it calls ("Network.OnReceive", ...): one
// resolver, set by the script host (or a test with its own VM). Without one every name resolves
// to no function.
#include <functional>
#include <string_view>

#include "engine/script/lua_ref.h"

namespace Kestrune::Network {

using ScriptFunctionResolver = std::function<Engine::Script::LuaFunction(std::string_view dottedName)>;

// Replaces the resolver (an empty one restores "no functions"); main thread only.
void SetScriptFunctionResolver(ScriptFunctionResolver resolver);
Engine::Script::LuaFunction ResolveScriptFunction(std::string_view dottedName);

}  // namespace Kestrune::Network
