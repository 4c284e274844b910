#pragma once
// 64-bit integers in scripts: values with |v| <= 2^53 cross as plain Lua numbers (exact); larger
// values cross as boxed "int64"/"uint64" userdata with arithmetic, comparison and tostring.
// Scripts make boxes with int64.new(x) / uint64.new(x) from a number, a box or decimal text.
#include <cstdint>

struct lua_State;

namespace Engine::Script {

constexpr int64_t kMaxExactInteger = int64_t{1} << 53;

void PushInt64(lua_State* L, int64_t v);
void PushUInt64(lua_State* L, uint64_t v);
// A number or a box (of either signedness).
bool IsInt64(lua_State* L, int index);
// Converts a number (truncated), a box or decimal text; throws std::runtime_error otherwise.
int64_t ToInt64(lua_State* L, int index);
uint64_t ToUInt64(lua_State* L, int index);

// Integer arguments: an integral number or a box whose value is in the type's range.
bool FitsInt64(lua_State* L, int index);
bool FitsUInt64(lua_State* L, int index);
// The same, else ArgError "bad argument #index (integer ... expected, got ...)".
int64_t CheckInt64(lua_State* L, int index);
uint64_t CheckUInt64(lua_State* L, int index);

// Registers the box metatables and the global tables int64 and uint64.
void OpenInt64(lua_State* L);

}  // namespace Engine::Script
