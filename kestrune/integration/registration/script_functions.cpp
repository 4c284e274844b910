/*
 * Holds a fixed table of the global script functions that the framework calls, with caller,
 * occasion, arguments and used result for each, and hands it out as a read-only view. The entries
 * are descriptive text; nothing here looks up or calls a script function, so a change in a caller
 * has to be matched here by hand.
 */
#include "kestrune/integration/registration/script_functions.h"

#include <array>

namespace Kestrune {
namespace {

// The array size is deduced from the entries, so a new row needs no count. Fields are positional,
// in the order of ScriptFunctionInfo; all five are string views, so swapped texts would still
// compile. Role.CreateNpcModel, for example, is called by ModelLoader with three arguments, and
// its result is ignored. Only debug.traceback, from Lua's standard library, is listed with a
// result that is used.
constexpr std::array kFunctions{
    ScriptFunctionInfo{"Main", "KesLua", "once, right after \"Main.lua\" has run", "none", "none"},
    ScriptFunctionInfo{"OnLevelWasLoaded", "KesLua", "every scene load after the host started",
                       "scene index (integer)", "none"},
    ScriptFunctionInfo{"FixedUpdate", "KesLua", "every fixed step", "none", "none"},
    ScriptFunctionInfo{"Update", "KesLua", "every frame", "none", "none"},
    ScriptFunctionInfo{"LateUpdate", "KesLua", "after every frame", "none", "none"},
    ScriptFunctionInfo{"OnApplicationFocus", "KesLua", "the application gains or loses focus",
                       "focused (boolean)", "none"},
    ScriptFunctionInfo{"OnApplicationPause", "KesLua", "the application is paused or resumed",
                       "paused (boolean)", "none"},
    ScriptFunctionInfo{
        "OnApplicationQuit", "KesLua",
        "the application quits (then once more as the host closes); the host is destroyed (once)", "none",
        "none"},
    ScriptFunctionInfo{"Network.OnConnect", "KesConnect", "a connection is up", "none", "none"},
    ScriptFunctionInfo{"Network.OnConnectFailed", "KesConnect",
                       "no address of the endpoint accepted the connection", "none", "none"},
    ScriptFunctionInfo{"Network.OnReceive", "KesConnect", "each message that arrives",
                       "the connection's ByteBuffer (Kestrune.Network.ByteBuffer)", "none"},
    ScriptFunctionInfo{"Network.OnDisconnect", "KesConnect", "the connection closed", "none", "none"},
    ScriptFunctionInfo{"debug.traceback", "KesConnect", "a send is refused", "none", "the stack text"},
    ScriptFunctionInfo{"Role.SendPlayerMove", "NavigationMover",
                       "the player's path starts and at each next node", "the next node's position (Vector3)",
                       "none"},
    ScriptFunctionInfo{"Role.CreateNpcModel", "ModelLoader", "an NPC model is loaded in play mode",
                       "NPC id (integer), the model object (GameObject), true", "none (ignored)"},
    ScriptFunctionInfo{"Role.CreatePlayerModel", "ModelLoader", "the player model is loaded in play mode",
                       "the model object (GameObject), true", "none (ignored)"},
};

}  // namespace

std::span<const ScriptFunctionInfo> FrameworkScriptFunctions() {
    // The span stays valid for the whole run, because the array has static storage and its texts
    // are literals.
    return kFunctions;
}

}  // namespace Kestrune
