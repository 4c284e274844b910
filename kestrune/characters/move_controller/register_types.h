#pragma once
// Registers MoveController, MoveListener, FreeLookCameraRig and NavMeshAgent (scene components). Idempotent.
namespace Engine {
class TypeRegistry;
}

namespace Kestrune {

void RegisterMoveControllerTypes(Engine::TypeRegistry& registry);

}  // namespace Kestrune
