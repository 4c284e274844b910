/*
 * Registers the object model's classes under their "Engine." names, Object first and each base
 * ahead of the types that name it. Object is given a null factory.
 */
#include "engine/core/core_types.h"

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/types/type_registry.h"

namespace Engine {

void RegisterCoreTypes(TypeRegistry& registry) {
    registry.Register<Object>("Engine.Object").Factory(nullptr);
    registry.Register<GameObject, Object>("Engine.GameObject");
    registry.Register<Scene, Object>("Engine.Scene");
    registry.Register<Component, Object>("Engine.Component");
    registry.Register<Transform, Component>("Engine.Transform");
    registry.Register<Behaviour, Component>("Engine.Behaviour");
}

}  // namespace Engine
