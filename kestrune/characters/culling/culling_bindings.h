#pragma once
// Script bindings of KesCulling (Kestrune.Culling.KesCulling). Idempotent.
namespace Engine {
class TypeRegistry;
}

namespace Kestrune::Culling {

void RegisterCullingScriptBindings(Engine::TypeRegistry& registry);

}  // namespace Kestrune::Culling
