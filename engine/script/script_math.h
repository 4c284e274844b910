#pragma once
// Vector2/3/4, Quaternion and Color as script value types (global tables of the same names).
namespace Engine {
class TypeRegistry;
}

namespace Engine::Script {

void RegisterScriptMathTypes(TypeRegistry& registry);

}  // namespace Engine::Script
