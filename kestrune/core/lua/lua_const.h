#pragma once
// Static configuration of the script machine.
#include <string>

namespace Kestrune {

class LuaConst {
public:
    LuaConst() = delete;

    // The local content root + "/LuaBases"; computed on every read.
    static std::string luaBaseDir();
    // The local content root + "/LuaScripts"; computed on every read.
    static std::string luaResDir();

    static constexpr bool openLuaSocket = true;     // the socket modules are opened
    static constexpr bool openLuaDebugger = false;  // no remote debugger connection
};

}  // namespace Kestrune
