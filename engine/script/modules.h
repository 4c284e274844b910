#pragma once
// Script modules opened into every VM.
struct lua_State;

namespace Engine::Script {

// cjson and cjson.safe (loaded), socket.core and mime.core (preloaded), lpeg, struct, pb.
void OpenModules(lua_State* L);

int OpenStructModule(lua_State* L);  // luaopen-style: pushes the module table
int OpenPbModule(lua_State* L);

}  // namespace Engine::Script
