/*
 * Carries one effect from its request to its return. Create checks and stores the parameters and
 * then loads; OnLoaded places the instance, sets it up through its controller, plays it and,
 * unless it loops, starts a coroutine that disposes it later. An early Stop, the timed end and a
 * template without a controller all lead to Dispose. OnDispose cancels the coroutine, reports the
 * end and restores the systems, while _ended keeps the end callback from running twice.
 */
#include "kestrune/effects/service/particle_handler.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/core/game_object.h"
#include "engine/log/debug.h"
#include "kestrune/core/base/kes_coroutine.h"
#include "kestrune/effects/controller/particle_controller.h"
#include "kestrune/effects/settings/effect_settings.h"

namespace Kestrune::Effect {

namespace {

// The floor keeps the division by speed in OnLoaded finite. At 0.01 a 3 second effect lasts 300
// seconds.
constexpr float kMinimumSpeed = 0.01f;
// This and the next two constants are used when EffectSettings::Instance() gives null.
constexpr float kDefaultLifeTime = 30.0f;
constexpr const char* kDefaultNameFormat = "Particle_{0:00000}";
constexpr int kDefaultLayer = 1;

// Holds the handle until its end, so an effect that nobody keeps still ends and goes home.
Enumerator TimedEnd(std::shared_ptr<ParticleHandler> handler, double seconds) {
    // The handler is a by-value parameter, so the coroutine frame owns a share of it across the
    // wait.
    co_yield Engine::WaitForSeconds{seconds};
    handler->Dispose();
}

}  // namespace

std::shared_ptr<ParticleHandler> ParticleHandler::Create(int key, Engine::Transform* parent, Engine::Vector3 offset,
                                                         Engine::Vector3 forward, Engine::Vector3 scale,
                                                         float duration, OnLoadCallback callBack, float speed,
                                                         bool useParentLayer, OnEndCallback onEndCallback,
                                                         int customLayer) {
    // NaN compares false with everything, so such an effect would neither loop nor get a timed
    // end.
    if (std::isnan(duration)) throw std::invalid_argument("duration must be a number, got NaN");
    if (customLayer != -1 && (customLayer < 0 || customLayer > 31))
        throw std::invalid_argument("customLayer must be -1 or a layer 0..31, got " + std::to_string(customLayer));
    const EffectSettings* settings = EffectSettings::Instance();
    // std::make_shared cannot reach the private constructor, hence the explicit new.
    auto handler = std::shared_ptr<ParticleHandler>(
        new ParticleHandler(key, settings ? settings->ParitleNameFormat() : kDefaultNameFormat));
    handler->_parent = parent;
    handler->_offset = offset;
    handler->_forward = forward;
    handler->_scale = scale;
    handler->_duration = duration;
    handler->_onLoadCallback = std::move(callBack);
    handler->_speed = speed >= kMinimumSpeed ? speed : kMinimumSpeed;  // NaN too
    handler->_useParentLayer = useParentLayer;
    handler->_onEndCallBack = std::move(onEndCallback);
    handler->_layer = customLayer;
    try {
        // Must stay last: OnLoaded can run inside this call and reads the fields set above.
        handler->Load(settings ? settings->ParticleLifeTime() : kDefaultLifeTime);
    } catch (const std::exception& e) {
        // A failed request is only logged, so the caller still gets a non-null handle.
        Engine::Debug::LogError("Effect \"" + handler->name() + "\" cannot be requested: " + e.what());
    }
    return handler;
}

int ParticleHandler::GetLayer() const {
    // If the parent no longer exists, the choice falls through to the custom layer and then to the
    // default.
    if (_useParentLayer)
        if (const Engine::Transform* parent = _parent.Get()) return parent->gameObject()->layer();
    if (_layer != -1) return _layer;
    const EffectSettings* settings = EffectSettings::Instance();
    return settings ? settings->ParticleDefaultLayer() : kDefaultLayer;
}

float ParticleHandler::GetDuration(const ParticleController& controller) const {
    float m = controller.maxDuration;
    // A maxDuration of 0 asks for a computed length, and only for a play-once: with a longest
    // lifetime of 4.5 the result is 4.5. A play with _duration 2 gives 2 whatever maxDuration
    // holds.
    if (m == 0 && _duration == 0) m = controller.CalculateMaxLifetime();
    return _duration > 0 ? _duration : m;
}

void ParticleHandler::OnLoaded(Engine::ParticleSystem*) {
    Engine::GameObject* root = pooledObject();
    _root_obj = root;
    Engine::Transform* t = root->transform();
    t->SetLocalScale(_scale);
    t->SetParent(_parent.Get(), false);
    t->SetLocalPosition(_offset);
    ParticleController* controller = root->GetComponent<ParticleController>();
    if (!controller) {
        Engine::Debug::LogError("ParticleError [ " + root->name() + " ] 未掛ParticleController");
        // _controller is not set yet, so OnDispose has no systems to stop or reset.
        Dispose();
        return;
    }
    _controller = controller;
    controller->Stop(false);
    // A direction shorter than about 0.00001 cannot define a rotation, so the instance simply
    // follows its parent. Any other direction is applied as a world rotation.
    if (_forward.sqrMagnitude() < 1e-10f)
        t->SetLocalRotation(Engine::Quaternion::identity);
    else
        t->SetRotation(Engine::Quaternion::LookRotation(_forward));
    const float d = GetDuration(*controller);
    // Only a positive duration overrides the systems' own. A play-once leaves them as authored and
    // uses d just for the timer below.
    controller->SetupParticleSystems(GetLayer(), _speed, _duration < 0, _duration > 0, d);
    root->SetActive(true);
    controller->Play(false);
    if (_onLoadCallback) {
        try {
            _onLoadCallback(root);
        } catch (...) {
            Engine::Debug::LogException(std::current_exception());
        }
        // The callback may have stopped this handle. Going on would start a timer for an effect
        // that is already disposed.
        if (disposed()) return;
    }
    _play_LifeTime = -1;
    if (_duration == 0) {
        // The systems simulate faster by the same factor, so a length of 4.5 at speed 1.5 is over
        // after 3 seconds.
        const float lifeTime = d / _speed;
        PlayOnce(lifeTime);
        _play_LifeTime = lifeTime;
    } else if (_duration > 0) {
        PlayOnce(_duration);
        _play_LifeTime = _duration;
    }
}

void ParticleHandler::PlayOnce(float lifeTime) {
    // Cancels an earlier timer, so a repeated call replaces the end time instead of leaving two
    // pending.
    StopRoutine();
    _playRoutine = KesCoroutine::Start(
        TimedEnd(std::static_pointer_cast<ParticleHandler>(shared_from_this()), static_cast<double>(lifeTime)));
}

void ParticleHandler::StopRoutine() {
    // The member is cleared before the routine is stopped, so a nested call finds nothing to do. A
    // routine that no longer exists makes lock() return null.
    if (CoroutineInfoPtr routine = std::exchange(_playRoutine, {}).lock()) routine->Stop();
}

void ParticleHandler::Stop() {
    if (disposed()) return;
    StopRoutine();
    Dispose();
    CallEnd();  // the instance had not arrived: the end is still reported, once
}

void ParticleHandler::CallEnd() {
    if (_ended) return;
    // Set before the call, so a callback that stops this handle again cannot trigger a second
    // report.
    _ended = true;
    if (!_onEndCallBack) return;
    try {
        _onEndCallBack();
    } catch (...) {
        Engine::Debug::LogException(std::current_exception());
    }
}

void ParticleHandler::OnDispose() {
    StopRoutine();
    CallEnd();
    if (ParticleController* controller = _controller.Get()) {
        // Clearing removes the live particles, and the reset then restores the base speed that the
        // next setup multiplies.
        controller->Stop(false, Engine::ParticleSystemStopBehavior::StopEmittingAndClear);
        controller->ResetValue();
    }
    _controller = nullptr;
    _root_obj = nullptr;
}

}  // namespace Kestrune::Effect
