#pragma once
// Lua functions as KesHttp callbacks, called on the main thread with the failure text (nil on
// success) and the script's argument. The Lua references are released on the main thread.
#include "engine/script/lua_ref.h"
#include "kestrune/network/http/kes_http.h"

namespace Kestrune::Network::Http {

// function(err, text, arg)
OnResponseDelegate ScriptResponse(const Engine::Script::LuaFunction& fn, const Engine::Script::LuaRef& arg, bool onMainThread);
// function(err, arg)
OnDoneDelegate ScriptDone(const Engine::Script::LuaFunction& fn, const Engine::Script::LuaRef& arg);
// function(fileSize, totalSize, arg)
OnProgressDelegate ScriptProgress(const Engine::Script::LuaFunction& fn, const Engine::Script::LuaRef& arg);

}  // namespace Kestrune::Network::Http
