#pragma once

namespace Engine {
class TypeRegistry;
}

namespace mbk::opt::bake {

// Registers the mesh baker components (idempotent).
void RegisterMeshBakerTypes(Engine::TypeRegistry& registry);

}  // namespace mbk::opt::bake
