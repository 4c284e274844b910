#pragma once
// LuaJIT C API, included once for the script layer.
#include <lua.hpp>
