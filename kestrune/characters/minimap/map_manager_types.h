#pragma once
// Registers MapManager and the mesh holder it drives, and binds MapManager for scripts (a global
// class). Idempotent.
namespace Engine {
class TypeRegistry;
}

namespace Kestrune {

void RegisterMapManagerTypes(Engine::TypeRegistry& registry);
void RegisterMapManagerScriptBindings(Engine::TypeRegistry& registry);

}  // namespace Kestrune
