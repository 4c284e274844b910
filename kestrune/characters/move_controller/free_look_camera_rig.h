#pragma once
// FreeLookCameraRig: a camera rig orbiting a followed target. Its horizontal axis value is the
// yaw of the orbit in degrees (0 looks along +z, 90 along +x), its vertical axis value the pitch
// (used clamped to -89..89). After every frame's updates its object is placed `radius` from the
// point `height` above the target, looking at that point. Without a live target it stays put.
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"

namespace Kestrune {

class FreeLookCameraRig final : public Engine::Behaviour {
public:
    // Places the rig around its target now (also done at every LateUpdate).
    void Follow();
    void LateUpdate() override { Follow(); }

    float horizontalAxisValue = 0;
    float verticalAxisValue = 20;
    Engine::Ref<Engine::Transform> follow;
    float radius = 6;
    float height = 1.5f;
};

}  // namespace Kestrune
