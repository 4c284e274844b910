/*
 * Small scene components that work in per-frame callbacks. The camera shake is a group: sources
 * enrol in one static list while enabled, and the layer merges them in LateUpdate into one
 * strength and one noise time, then offsets the camera from a pose recorded while nothing shook.
 * Timer is the clock of the bobbing motion and the frame counter; its zero outside play holds the
 * first still and the second silent.
 */
#include "kestrune/rendering/components/lurin_runtime.h"

#include <algorithm>
#include <cmath>

#include "engine/core/application.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/math/perlin_noise.h"
#include "engine/math/quaternion.h"
#include "engine/physics/collision/physics.h"
#include "engine/render/shader_property.h"
#include "engine/text/format.h"

namespace Lurin::Runtime {
namespace {

Engine::Vector3 Column3(const Engine::Matrix4x4& m, int i) {
    const Engine::Vector4 c = m.GetColumn(i);
    return {c.x, c.y, c.z};
}

// Looks along the third column of `m` with the world's up and stands at its fourth column.
void RestoreFrom(Engine::Transform* tr, const Engine::Matrix4x4& m) {
    tr->SetRotation(Engine::Quaternion::LookRotation(Column3(m, 2), Engine::Vector3::up));
    tr->SetPosition(Column3(m, 3));
}

}  // namespace

float Timer::NowTime() {
    return Engine::Application::isPlaying() ? static_cast<float>(Engine::Time::realtimeSinceStartup()) : 0.0f;
}

void TransformAnimation::OnEnable() {
    myTr = transform();
}

void TransformAnimation::Update() {
    Engine::Transform* tr = myTr.Get();
    if (!tr) return;
    // offset is the resting local position itself, not a shift from where the object started.
    tr->SetLocalPosition({offset.x, offset.y + std::sin(Timer::NowTime()) * animationIntensity, offset.z});
}

void Rotator::Update() {
    static const Engine::Vector3 axes[3] = {Engine::Vector3::right, Engine::Vector3::up,
                                            Engine::Vector3::forward};
    // The angle is per call and not scaled by frame time: 5 degrees at 60 frames a second is 300
    // degrees a second. The clamp keeps an out-of-range axis value inside the array.
    const Engine::Quaternion turn =
        Engine::Quaternion::AngleAxis(angularVelocity, axes[std::clamp(static_cast<int>(rotateAxis), 0, 2)]);
    Engine::Transform* tr = transform();
    // Multiplying on the left turns about the world axis, on the right about the object's own
    // axis.
    tr->SetRotation(rotationSpace == RotationSpace::World ? turn * tr->rotation() : tr->rotation() * turn);
}

void Rotator::OnDisable() {
    RestoreFrom(transform(), origMatrix);
}

void Rotator::Reset() {
    origMatrix = transform()->localToWorldMatrix();
    origPos = transform()->position();
}

void Projector::Update() {
    Engine::Physics::OverlapSphere(transform()->position(), radius, found_, Engine::Physics::AllLayers);
    inRangeColliders.assign(found_.begin(), found_.end());
}

std::vector<ShakeingCameraObject*>& ShakeCameraLayer::shakeingCameraObjects() {
    static std::vector<ShakeingCameraObject*> list;
    return list;
}

void ShakeingCameraObject::OnEnable() {
    auto& list = ShakeCameraLayer::shakeingCameraObjects();
    // A source listed twice would have its strength added twice. The list holds raw pointers, so a
    // source has to leave it before it is destroyed.
    if (std::find(list.begin(), list.end(), this) == list.end()) list.push_back(this);
}

void ShakeingCameraObject::OnDisable() {
    auto& list = ShakeCameraLayer::shakeingCameraObjects();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

void ParticlesShaked::Update() {
    if (!pS) pS = gameObject()->GetComponent<Engine::ParticleSystem>();
    Engine::ParticleSystem* system = pS.Get();
    // time keeps its last value while the system is not playing. Playback at 1.5 s with frequency
    // 2 gives 3.
    if (system && system->isPlaying()) time = system->time() * static_cast<float>(frequency);
}

void ShakeCameraLayer::Awake() {
    random_.seed(std::random_device{}());
}

void ShakeCameraLayer::RestorePose() {
    RestoreFrom(transform(), origMatrix);
}

// Strengths add up, while axis weights and time take the largest value; weights start from 1, so a
// source weight below 1 changes nothing. A frame without shake has to come before the first shake,
// as that is when the pose to return to is recorded.
void ShakeCameraLayer::LateUpdate() {
    intansity = 0;
    intensityXYZ = {1, 1, 1};
    time = 0;
    for (const ShakeingCameraObject* source : shakeingCameraObjects()) {
        intansity += source->intansity;
        intensityXYZ = {std::max(intensityXYZ.x, source->intensityXYZ.x),
                        std::max(intensityXYZ.y, source->intensityXYZ.y),
                        std::max(intensityXYZ.z, source->intensityXYZ.z)};
        time = std::max(time, source->time);
    }
    // Acting on a change alone makes the restore happen once, when shaking ends. intansity_tmp
    // starts at 0, so idle frames at the start skip it and a pose not yet recorded is not applied.
    // The new offsets send the next shake along another path through the noise.
    if (intansity != intansity_tmp) {
        intansity_tmp = intansity;
        if (intansity <= 0) {
            RestorePose();
            shaking = false;
            std::uniform_real_distribution<float> offsets(-100.0f, 100.0f);
            startTime = {offsets(random_), offsets(random_), offsets(random_)};
        }
    }
    Engine::Transform* tr = transform();
    // While idle, the camera may be moved by others and its pose is recorded anew. During a shake
    // the pose is frozen, so offsets do not pile up from frame to frame.
    if (intansity <= 0) {
        origMatrix = tr->localToWorldMatrix();
        origPos = tr->position();
        return;
    }
    shaking = true;
    // Strength 0.5 gives a = 0.05; a noise value of 0.75 then maps to 2 * 0.75 - 1 = 0.5 and, with
    // weight 1, to an offset of 0.025.
    const float a = intansity / 10.0f;
    const float u = Engine::Noise::Perlin(startTime.x + time, 0);
    const float v = Engine::Noise::Perlin(0, startTime.y + time);
    const float w = Engine::Noise::Perlin(startTime.z + time, startTime.z + time);
    const Engine::Vector3 d{(2 * u - 1) * a * intensityXYZ.x, (2 * v - 1) * a * intensityXYZ.y,
                            (2 * w - 1) * a * intensityXYZ.z};
    tr->SetRotation(Engine::Quaternion::LookRotation(Column3(origMatrix, 2) + Engine::Vector3{d.x, d.y, 0},
                                                     Engine::Vector3::up));
    // Uses the rotation set just above, so the offset runs along the axes of the already turned
    // camera.
    tr->SetPosition(origPos + tr->TransformDirection(d));
}

void WindAnimation::OnEnable() {
    renderer_ = gameObject()->GetComponent<Engine::Renderer>();
    block_.Clear();
    const char* names[8] = {"_Speed",        "_Amount",       "_Distance",  "_ZMotion",
                            "_ZMotionSpeed", "_OriginWeight", "_DebugMask", "_PositionMask"};
    // The first seven ids line up with the values array in Update and the eighth is the mask, so
    // the two orders must change together.
    for (int i = 0; i < 8; ++i) ids_[i] = Engine::ShaderProperty::PropertyToID(names[i]);
}

void WindAnimation::Update() {
    Engine::Renderer* r = renderer_.Get();
    if (!r) return;
    const float values[7] = {
        speed, amount, distance, zMotion, zMotionSpeed, originWeight, debugMask ? 1.0f : 0.0f};
    // Reading the block first keeps properties that others have set on this renderer, since
    // SetPropertyBlock replaces the whole block.
    r->GetPropertyBlock(block_);
    for (int i = 0; i < 7; ++i) block_.SetFloat(ids_[i], values[i]);
    if (Engine::Texture2D* mask = maskTex.Get()) block_.SetTexture(ids_[7], mask);
    r->SetPropertyBlock(block_);
}

void FPSCounter::OnEnable() {
    startTime = Time::NowTime();
    counter = 0;
}

void FPSCounter::Update() {
    Tick(Time::NowTime());
}

// Each call reports the average of the window so far: 30 frames after 0.5 s read as 60.0. The
// report comes before the reset, so the frame that closes a window still counts in it.
void FPSCounter::Tick(float now) {
    currentTime = now - startTime;
    counter += 1;
    if (currentTime > 0) {
        text_ = frontText;
        text_ += Engine::Strings::Format("{0:0.0}", static_cast<double>(counter) / currentTime);
        text_ += endedText;
        text_ += '\n';
        text_ += addUnderline;
        onFPSUpdate.Invoke(text_);
    }
    if (currentTime >= 1) {
        startTime = now;
        counter = 0;
    }
}

}  // namespace Lurin::Runtime
