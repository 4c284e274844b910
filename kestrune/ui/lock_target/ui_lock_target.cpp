/*
 * Projects a target through the main camera and turns the result into a marker position and an
 * effect scale. Start looks up the rectangle and the particle once, and LateUpdate does nothing
 * until SetTarget has supplied a target. SetResolution matters too: with the initial (0, 0) each
 * target in front of the camera lands at anchored position (0, 0).
 */
#include "kestrune/ui/lock_target/ui_lock_target.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/math/matrix4x4.h"
#include "engine/math/vector4.h"

namespace Kestrune::UI {

Engine::Vector3 WorldToViewportPoint(const Engine::Camera& camera, Engine::Vector3 world) {
    const Engine::Vector3 view = camera.worldToCameraMatrix().MultiplyPoint(world);
    const Engine::Vector4 clip = camera.projectionMatrix() * Engine::Vector4(view.x, view.y, view.z, 1);
    // A point in the camera's plane can give w = 0 under perspective; the tiny divisor avoids
    // dividing by zero.
    const float w = clip.w != 0 ? clip.w : 1e-6f;
    return Engine::Vector3((clip.x / w + 1) * 0.5f, (clip.y / w + 1) * 0.5f, -view.z);
}

void UILockTarget::SetTarget(Engine::Transform* target, float radius, float height) {
    _target = target;
    _radius = radius;
    // Keeps half the height, so LateUpdate aims at the middle of a target whose position is at its
    // feet.
    _height = height * 0.5f;
}

float UILockTarget::ScaleAt(float distance) const {
    // With the default settings and radius 10, top is min(10, 4 + 1) = 5; distance 10 gives 5 - 2
    // = 3, and distance 30 gives -1, raised to 1. The minimum is applied last, so it wins over the
    // maximum.
    const float top = std::min(_maxScale, _baseScale + _sizeRatio * _radius);
    return std::max(_minScale, top - distance * _distanceRatio);
}

void UILockTarget::Start() {
    _rectTransform = gameObject()->GetComponent<Engine::RectTransform>();
    _particle = gameObject()->GetComponentInChildren<Engine::UIParticle>(true);
}

void UILockTarget::LateUpdate() {
    Engine::Transform* target = _target.Get();
    Engine::RectTransform* rect = _rectTransform.Get();
    Engine::Camera* camera = Engine::Camera::main();
    if (!target || target->IsDestroyRequested() || !rect || !camera) return;
    const Engine::Vector3 v =
        WorldToViewportPoint(*camera, target->position() + Engine::Vector3(0, _height, 0));
    if (v.z < 0)
        rect->anchoredPosition = _hidePos;
    else
        rect->anchoredPosition = Engine::Vector2(_resolution.x * (v.x - 0.5f), (v.y - 0.5f) * _resolution.y);
    _effectScale = ScaleAt(Engine::Vector3::Distance(target->position(), camera->transform()->position()));
    if (Engine::UIParticle* particle = _particle.Get()) particle->scale = _effectScale;
}

}  // namespace Kestrune::UI
