/*
 * Awake stores the object's own transform, and Update hands the frame time to Turn, which applies
 * yaw and pitch as two separate rotations.
 */
#include "kestrune/ui/render_textures/auto_rotation_with_drag.h"

#include "engine/core/time.h"
#include "engine/math/quaternion.h"

namespace Kestrune::WBN {

void AutoRotationWithDrag::Awake() {
    m_transform = transform();
}

void AutoRotationWithDrag::Update() {
    if (Auto) Turn(static_cast<float>(Engine::Time::deltaTime()));
}

void AutoRotationWithDrag::Turn(float deltaTime) {
    Engine::Transform* camera = CameraTransform.Get();
    Engine::Transform* own = m_transform.Get();
    if (!camera || camera->IsDestroyRequested() || !own || own->IsDestroyRequested()) {
        Auto = false;
        return;
    }
    // With AngleVelocity 360, Direction.x 0.5 and a deltaTime of 0.02 this is a yaw of -3.6
    // degrees.
    const Engine::Quaternion yaw =
        Engine::Quaternion::AngleAxis(AngleVelocity * -Direction.x * deltaTime, camera->up());
    own->SetRotation(yaw * own->rotation());
    const Engine::Quaternion pitch =
        Engine::Quaternion::AngleAxis(Direction.y * AngleVelocity * deltaTime, camera->right());
    // Reads rotation() again, so the pitch is added to the yaw just stored.
    own->SetRotation(pitch * own->rotation());
}

}  // namespace Kestrune::WBN
