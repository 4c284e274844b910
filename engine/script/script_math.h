#pragma once
// Vector2/3/4, Quaternion, Color and Vector2Int as script value types (global tables of the same
// names).
namespace Engine {
class TypeRegistry;
}

namespace Engine::Script {

void RegisterScriptMathTypes(TypeRegistry& registry);

}  // namespace Engine::Script
