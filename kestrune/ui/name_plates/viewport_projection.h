#pragma once
// A camera's world-to-viewport projection taken once (per frame) and applied to many points.
#include "engine/math/matrix4x4.h"
#include "engine/math/vector3.h"
#include "engine/render/camera.h"

namespace Kestrune::HUD {

class ViewportProjection {
public:
    explicit ViewportProjection(const Engine::Camera& camera);

    // x and y from 0 at the lower left to 1 at the upper right of the view; z the depth in front
    // of the camera (negative behind).
    Engine::Vector3 WorldToViewportPoint(Engine::Vector3 world) const;
    // x and y in the camera's pixels; z as above.
    Engine::Vector3 WorldToScreenPoint(Engine::Vector3 world) const;

    Engine::Vector3 position() const { return position_; }
    Engine::Vector3 forward() const { return forward_; }

private:
    Engine::Matrix4x4 view_;
    Engine::Matrix4x4 projection_;
    Engine::Vector3 position_;
    Engine::Vector3 forward_;
    float pixelWidth_ = 0;
    float pixelHeight_ = 0;
};

}  // namespace Kestrune::HUD
