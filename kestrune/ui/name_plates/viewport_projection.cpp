/*
 * Copies a camera's matrices, pose and pixel size once and projects points from the copies, so a
 * camera that moves later needs a new object.
 */
#include "kestrune/ui/name_plates/viewport_projection.h"

#include "engine/core/transform.h"
#include "engine/math/vector4.h"

namespace Kestrune::HUD {

ViewportProjection::ViewportProjection(const Engine::Camera& camera)
    : view_(camera.worldToCameraMatrix()),
      projection_(camera.projectionMatrix()),
      position_(camera.transform()->position()),
      forward_(camera.transform()->forward()),
      pixelWidth_(static_cast<float>(camera.pixelWidth())),
      pixelHeight_(static_cast<float>(camera.pixelHeight())) {}

Engine::Vector3 ViewportProjection::WorldToViewportPoint(Engine::Vector3 world) const {
    const Engine::Vector3 view = view_.MultiplyPoint(world);
    const Engine::Vector4 clip = projection_ * Engine::Vector4(view.x, view.y, view.z, 1);
    // A zero w would divide by zero; the tiny value gives very large coordinates instead.
    const float w = clip.w != 0 ? clip.w : 1e-6f;
    // Clip x/w of -1, 0 and 1 becomes 0, 0.5 and 1. View space looks down negative z, so -10
    // becomes depth 10.
    return Engine::Vector3((clip.x / w + 1) * 0.5f, (clip.y / w + 1) * 0.5f, -view.z);
}

Engine::Vector3 ViewportProjection::WorldToScreenPoint(Engine::Vector3 world) const {
    const Engine::Vector3 v = WorldToViewportPoint(world);
    return Engine::Vector3(v.x * pixelWidth_, v.y * pixelHeight_, v.z);
}

}  // namespace Kestrune::HUD
