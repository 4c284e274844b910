#pragma once
// Registers the collision query records and binds them and CollisionManager for scripts
// (Kestrune.CollisionDetection). Idempotent.
namespace Engine {
class TypeRegistry;
}

namespace Kestrune::CollisionDetection {

void RegisterCollisionScriptBindings(Engine::TypeRegistry& registry);

}  // namespace Kestrune::CollisionDetection
