#pragma once
// The global script logging functions "Log", "LogWarn" and "LogError".
#include <string>

struct lua_State;

namespace Kestrune {

// One line from the arguments at 1..top, joined by four spaces: strings and numbers as their text,
// nil as "nil", booleans as "true"/"false", other values as "<type>:0x<ADDRESS>" (or "nil" when
// the value has no address).
std::string FormatLogLine(lua_State* L);

// Registers the three functions in the global table.
void RegisterLogFunctions(lua_State* L);

}  // namespace Kestrune
