#pragma once

namespace Engine {
class TypeRegistry;
}

namespace Kestrune::InstancedRendering {

// Registers the instanced renderer service and its settings asset (idempotent).
void RegisterInstancingTypes(Engine::TypeRegistry& registry);

}  // namespace Kestrune::InstancedRendering
