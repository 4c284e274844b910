#pragma once
// Registers the colliders (Engine.Collider, Engine.BoxCollider, Engine.PlaneCollider,
// Engine.MeshCollider) and Engine.RaycastHit. Idempotent.
namespace Engine {

class TypeRegistry;

void RegisterPhysicsTypes(TypeRegistry& registry);

}  // namespace Engine
