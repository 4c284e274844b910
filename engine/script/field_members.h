#pragma once
// Registered fields as script properties: every field of a script-visible type that is not
// hidden reads and writes as a property of the same name, straight from its FieldInfo (no
// content format on the way). Values cross as their Stack<T> counterparts would: numbers,
// booleans, strings, enums as integers, engine objects, arrays as sequence tables, value
// classes (Vector3, Color, ...) as boxed copies; other registered structs cross as tables of
// their fields (copies: change the table, then assign it back).
#include "engine/types/type_registry.h"

struct lua_State;

namespace Engine::Script {

struct Context;

// Whether values of `type` have a script form among the classes of `ctx`.
bool HasScriptForm(const Context& ctx, const ValueType& type);

void PushFieldValue(lua_State* L, const ValueType& type, const void* value);
// Reads the script value at `index` into `value`; on a mismatch throws ArgError
// ("bad argument #index (...)") and leaves the value unchanged.
void ReadFieldValue(lua_State* L, int index, const ValueType& type, void* value);

// The read-write property over `field`, declared by `declaring`.
ScriptMember FieldMember(const FieldInfo& field, const TypeInfo& declaring);

}  // namespace Engine::Script
