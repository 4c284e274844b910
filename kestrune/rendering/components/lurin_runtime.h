#pragma once
// The render package's own scene components: a bobbing motion, a constant spin, a sphere probe
// for colliders, a wind driver for a renderer's material, a camera shake fed by shake sources
// (one following a particle system's playback) and a frames-per-second counter reporting a text.
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/math/matrix4x4.h"
#include "engine/math/vector3.h"
#include "engine/particles/particle_system.h"
#include "engine/physics/collision/collider.h"
#include "engine/render/material_property_block.h"
#include "engine/render/renderer.h"
#include "engine/render/texture.h"

namespace Lurin::Runtime {

class Timer {
public:
    // Seconds of real time since start-up while the application plays, else 0.
    static float NowTime();
};

// Bobs its object vertically around `offset` with a period of 2 pi seconds.
class TransformAnimation : public Engine::Behaviour {
public:
    void OnEnable() override;
    void Update() override;
    Engine::Vector3 offset;
    float animationIntensity = 0.05f;
    Engine::Ref<Engine::Transform> myTr;
};

enum class RotateAxis : int { X = 0, Y = 1, Z = 2 };
enum class RotationSpace : int { World = 0, Self = 1 };

// Turns its object by angularVelocity degrees per frame; disabling restores the recorded pose.
class Rotator : public Engine::Behaviour {
public:
    void Update() override;
    void OnDisable() override;
    // Records the present pose as the one to restore.
    void Reset();
    RotateAxis rotateAxis = RotateAxis::Y;
    RotationSpace rotationSpace = RotationSpace::Self;
    float angularVelocity = 5;
    Engine::Matrix4x4 origMatrix = Engine::Matrix4x4::identity;
    Engine::Vector3 origPos;
};

// Every collider of any layer overlapping the sphere of `radius` around its position.
class Projector : public Engine::Behaviour {
public:
    void Update() override;
    float radius = 5;
    std::vector<Engine::Ref<Engine::Collider>> inRangeColliders;

private:
    std::vector<Engine::Collider*> found_;  // scratch
};

class ShakeingCameraObject : public Engine::Behaviour {
public:
    void OnEnable() override;
    void OnDisable() override;
    float intansity = 0;  // 0..1
    Engine::Vector3 intensityXYZ{1, 1, 1};
    float time = 0;
};

// A shake source whose time follows the particle system's playback.
class ParticlesShaked : public ShakeingCameraObject {
public:
    void Update() override;
    int frequency = 2;  // 0..60
    Engine::Ref<Engine::ParticleSystem> pS;
};

// Shakes the camera on its object by the enabled shake sources. It draws its noise offsets from
// a generator of its own, so no other user of random numbers is disturbed.
class ShakeCameraLayer : public Engine::Behaviour {
public:
    static std::vector<ShakeingCameraObject*>& shakeingCameraObjects();

    void Awake() override;
    void LateUpdate() override;
    // Seeds the layer's own generator (tests; a random seed otherwise).
    void Seed(uint32_t seed) { random_.seed(seed); }

    Engine::Matrix4x4 origMatrix = Engine::Matrix4x4::identity;
    Engine::Vector3 origPos;
    float intansity = 0;
    Engine::Vector3 intensityXYZ{1, 1, 1};
    float time = 0;
    float intansity_tmp = 0;
    bool shaking = false;
    Engine::Vector3 startTime;

private:
    void RestorePose();
    std::mt19937 random_;
};

class WindAnimation : public Engine::Behaviour {
public:
    void OnEnable() override;
    void Update() override;
    Engine::Ref<Engine::Texture2D> maskTex;
    float speed = 2;
    float amount = 1;
    float distance = 0.1f;
    float zMotion = 0.5f;
    float zMotionSpeed = 10;
    float originWeight = 1;
    bool debugMask = false;

private:
    Engine::Ref<Engine::Renderer> renderer_;
    Engine::MaterialPropertyBlock block_;
    int ids_[8] = {};
};

// Counts frames per second of real time in one-second windows and raises onFPSUpdate with
// frontText + rate ("0.0") + endedText + "\n" + addUnderline. It leaves the frame rate alone, and
// reports nothing for a frame with no measured time yet.
class FPSCounter : public Engine::Behaviour {
public:
    class Time {
    public:
        static float NowTime() { return Timer::NowTime(); }
    };

    void OnEnable() override;
    void Update() override;
    // One frame at `now` seconds (what Update does with NowTime).
    void Tick(float now);

    Engine::Event<const std::string&> onFPSUpdate;
    std::string frontText, endedText, addUnderline;
    float startTime = 0;
    int counter = 0;
    float currentTime = 0;

private:
    std::string text_;
};

}  // namespace Lurin::Runtime
