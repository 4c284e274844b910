#pragma once
// Registers the engine's object model types (Object, GameObject, Component, Transform, Behaviour,
// Scene) so that module types can name them as bases. Idempotent; the Runtime calls it.
namespace Engine {

class TypeRegistry;

void RegisterCoreTypes(TypeRegistry& registry);

}  // namespace Engine
