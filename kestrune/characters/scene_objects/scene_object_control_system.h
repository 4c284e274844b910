#pragma once
// SceneObjectControlSystem: keeps the present scene's SceneObjectControl. A destroyed control is
// forgotten at once.
#include "engine/core/ref.h"
#include "kestrune/characters/scene_objects/scene_object_control.h"
#include "kestrune/core/base/mono_singleton.h"

namespace Kestrune {

class SceneObjectControlSystem : public MonoSingleton<SceneObjectControlSystem> {
public:
    void AddSceneObjectControl(SceneObjectControl* control) { currentSceneObejctControl = control; }
    void OnSceneChange() { currentSceneObejctControl = nullptr; }
    // Switches the present control's tree shadows; nothing without one.
    void SetTreeShadowEnable(bool enable);
    // Forgets `control` when it is the present one.
    void RemoveSceneObjectControl(const SceneObjectControl* control);

    SceneObjectControl* current() const;

private:
    Engine::Ref<SceneObjectControl> currentSceneObejctControl;
};

}  // namespace Kestrune
