/*
 * Forwards the shadow switch to the current control, treating one already marked for destruction
 * as absent.
 */
#include "kestrune/characters/scene_objects/scene_object_control_system.h"

namespace Kestrune {

SceneObjectControl* SceneObjectControlSystem::current() const {
    SceneObjectControl* c = currentSceneObejctControl.Get();
    return c && !c->IsDestroyRequested() ? c : nullptr;
}

void SceneObjectControlSystem::SetTreeShadowEnable(bool enable) {
    if (SceneObjectControl* c = current()) c->SetTreeShadowEnable(enable);
}

void SceneObjectControlSystem::RemoveSceneObjectControl(const SceneObjectControl* control) {
    // Compares first, so an old control destroyed after a new one has registered does not clear
    // the new one.
    if (currentSceneObejctControl.Get() == control) currentSceneObejctControl = nullptr;
}

}  // namespace Kestrune
