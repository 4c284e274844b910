#pragma once
// Keeps a marker over a 3D target: every frame the marker's anchored position is the main
// camera's viewport point above the target, relative to the centre of an area of `_resolution`
// UI units, or `_hidePos` while the target is behind the camera. The effect scale shrinks with
// the target's distance to the camera and is given to the UI particle under the marker. Main
// thread only.
#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"
#include "engine/particles/ui_particle.h"
#include "engine/render/camera.h"
#include "engine/ui/rect_transform.h"

namespace Kestrune::UI {

// The camera's viewport point of `world`: x and y in 0..1 across the view, z the depth in front
// of the camera (negative behind).
Engine::Vector3 WorldToViewportPoint(const Engine::Camera& camera, Engine::Vector3 world);

class UILockTarget : public Engine::Behaviour {
public:
    void SetTarget(Engine::Transform* target, float radius, float height);
    void SetSizeRatio(float value) { _sizeRatio = value; }
    void SetDistanceRatio(float value) { _distanceRatio = value; }
    void SetBaseScale(float value) { _baseScale = value; }
    void SetScaleLimit(float max, float min) {
        _maxScale = max;
        _minScale = min;
    }
    void SetResolution(Engine::Vector2 value) { _resolution = value; }

    // The effect scale for a target at `distance` from the camera.
    float ScaleAt(float distance) const;
    // The effect scale of the last frame (1 before any).
    float EffectScale() const { return _effectScale; }

    void Start() override;
    void LateUpdate() override;

    Engine::Vector2 _hidePos{-1000, 0};
    float _sizeRatio = 0.1f;
    float _distanceRatio = 0.2f;
    float _baseScale = 4;
    float _maxScale = 10;
    float _minScale = 1;

private:
    Engine::Ref<Engine::RectTransform> _rectTransform;
    Engine::Ref<Engine::UIParticle> _particle;
    Engine::Ref<Engine::Transform> _target;
    float _radius = 0;
    float _height = 0;
    Engine::Vector2 _resolution{0, 0};
    float _effectScale = 1;
};

}  // namespace Kestrune::UI
