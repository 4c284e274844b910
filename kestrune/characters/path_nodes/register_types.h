#pragma once
// Registers NodeData and NodeGroup. Idempotent.
namespace Engine {
class TypeRegistry;
}

namespace Kestrune {

void RegisterPathNodeTypes(Engine::TypeRegistry& registry);

}  // namespace Kestrune
