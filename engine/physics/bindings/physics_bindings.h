#pragma once
// What scripts see of physics: Engine.Physics (Raycast, RaycastAll, OverlapSphere, SyncTransforms,
// DefaultRaycastLayers, AllLayers), the value Engine.RaycastHit and the collider classes.
namespace Engine {

class TypeRegistry;

void RegisterPhysicsScriptBindings(TypeRegistry& registry);

}  // namespace Engine
