#pragma once
struct lua_State;

namespace Kestrune::Bindings {

// The global script function "OptimizeLuaMemoryStreamGetData(stream)": the unread bytes of a
// memory stream as one script string.
void RegisterOptimizeLuaMemoryStreamGetData(lua_State* L);

}  // namespace Kestrune::Bindings
