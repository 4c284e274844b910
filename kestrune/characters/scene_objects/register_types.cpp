/*
 * Registers the tree shadow control and the system that tracks it, after the render types because
 * treeMeshRenderers refers to Engine::MeshRenderer.
 */
#include "kestrune/characters/scene_objects/register_types.h"

#include "engine/render/register_types.h"
#include "engine/types/type_registry.h"
#include "kestrune/characters/scene_objects/scene_object_control.h"
#include "kestrune/characters/scene_objects/scene_object_control_system.h"

namespace Kestrune {

void RegisterSceneObjectTypes(Engine::TypeRegistry& registry) {
    Engine::RegisterRenderTypes(registry);
    registry.Register<SceneObjectControl, Engine::Behaviour>("SceneObjectControl")
        .Field("treeMeshRenderers", &SceneObjectControl::treeMeshRenderers)
        .Hidden();
    // No fields: the current control is set at run time by SceneObjectControl::Start.
    registry.Register<SceneObjectControlSystem, Engine::Behaviour>("SceneObjectControlSystem");
}

}  // namespace Kestrune
