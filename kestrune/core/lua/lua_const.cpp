/*
 * Derives the two script directories from the content source installed at the moment of each call.
 */
#include "kestrune/core/lua/lua_const.h"

#include "kestrune/core/lua/script_content.h"

namespace Kestrune {

std::string LuaConst::luaBaseDir() { return GetScriptContent()->LocalURL() + "/LuaBases"; }

std::string LuaConst::luaResDir() { return GetScriptContent()->LocalURL() + "/LuaScripts"; }

}  // namespace Kestrune
