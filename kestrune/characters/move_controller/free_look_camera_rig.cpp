/*
 * Places the rig on a sphere around a point above the target and turns it toward that point; a
 * missing target or a non-finite axis value leaves it unchanged.
 */
#include "kestrune/characters/move_controller/free_look_camera_rig.h"

#include <algorithm>
#include <cmath>

#include "engine/math/quaternion.h"

namespace Kestrune {

void FreeLookCameraRig::Follow() {
    const Engine::Transform* target = follow.Get();
    if (!target || !std::isfinite(horizontalAxisValue) || !std::isfinite(verticalAxisValue)) return;
    const Engine::Vector3 focus = target->position() + Engine::Vector3::up * height;
    const float pitch = std::clamp(verticalAxisValue, -89.0f, 89.0f);
    const Engine::Vector3 offset =
        Engine::Quaternion::Euler(pitch, horizontalAxisValue, 0) * Engine::Vector3(0, 0, -radius);
    transform()->SetPosition(focus + offset);
    // A radius of 0 gives no direction to look along, so the old rotation stays.
    if (offset.sqrMagnitude() > 1e-12f) transform()->SetRotation(Engine::Quaternion::LookRotation(-offset));
}

}  // namespace Kestrune
