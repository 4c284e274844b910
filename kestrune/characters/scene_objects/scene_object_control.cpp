/*
 * Applies one shadow mode to the listed tree renderers, and ties the control to the system by
 * announcing itself at start and withdrawing when destroyed.
 */
#include "kestrune/characters/scene_objects/scene_object_control.h"

#include "kestrune/characters/scene_objects/scene_object_control_system.h"

namespace Kestrune {

void SceneObjectControl::SetTreeShadowEnable(bool enableShadow) {
    const auto mode = enableShadow ? Engine::ShadowCastingMode::On : Engine::ShadowCastingMode::Off;
    for (const auto& renderer : treeMeshRenderers)
        if (Engine::MeshRenderer* r = renderer.Get()) r->shadowCastingMode = mode;
}

void SceneObjectControl::Start() {
    SceneObjectControlSystem::Instance()->AddSceneObjectControl(this);
}

void SceneObjectControl::OnDestroy() {
    // Current() can give null, in which case there is nothing to withdraw from.
    if (SceneObjectControlSystem* system = SceneObjectControlSystem::Current())
        system->RemoveSceneObjectControl(this);
}

}  // namespace Kestrune
