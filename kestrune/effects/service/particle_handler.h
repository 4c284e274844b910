#pragma once
// ParticleHandler: plays one instance of an effect template. It requests the instance from the
// pool, places and scales it, sets the layer, looping, duration and speed of the template's
// systems through its ParticleController, plays it, ends it after its duration and hands it
// back with the systems' authored values restored.
//
// Duration: 0 plays once for the effect's own length (divided by the speed), a positive value
// plays that many seconds (not scaled by the speed), a negative one loops until Stop. The end
// callback runs exactly once: at disposal, or at a Stop before the instance arrived. A template
// without a controller is logged and handed straight back.
#include <memory>

#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "engine/math/vector3.h"
#include "engine/particles/particle_system.h"
#include "kestrune/core/base/coroutine_types.h"
#include "kestrune/effects/controller/particle_controller.h"
#include "kestrune/effects/service/effect_types.h"
#include "kestrune/resources/pool/pool_object_container.h"

namespace Kestrune::Effect {

class ParticleHandler final : public Resource::Pool::PoolObjectContainer<Engine::ParticleSystem> {
public:
    // Throws std::invalid_argument for a NaN duration or a customLayer other than -1 or 0..31
    // (a speed below 0.01, NaN included, plays at 0.01). The pool may answer
    // at once, so the effect can play before this returns.
    static std::shared_ptr<ParticleHandler> Create(int key, Engine::Transform* parent, Engine::Vector3 offset,
                                                   Engine::Vector3 forward, Engine::Vector3 scale, float duration,
                                                   OnLoadCallback callBack, float speed, bool useParentLayer,
                                                   OnEndCallback onEndCallback, int customLayer);

    // Seconds until the timed end; -1 before the instance arrived and for looping effects.
    float play_LifeTime() const { return _play_LifeTime; }
    // Ends the timed end if running, then disposes.
    void Stop();
    // The parent object's layer with useParentLayer, else the custom layer, else the settings' default.
    int GetLayer() const;
    float GetDuration(const ParticleController& controller) const;
    // Disposes after `lifeTime` seconds of scaled game time.
    void PlayOnce(float lifeTime);

    float speed() const { return _speed; }
    ParticleController* controller() const { return _controller.Get(); }

protected:
    void OnLoaded(Engine::ParticleSystem* particleSystem) override;
    void OnDispose() override;

private:
    ParticleHandler(int key, std::string nameFormat) : PoolObjectContainer(key, std::move(nameFormat)) {}
    void CallEnd();
    void StopRoutine();

    Engine::Ref<Engine::Transform> _parent;
    Engine::Vector3 _offset;
    Engine::Vector3 _forward;
    Engine::Vector3 _scale;
    float _duration = 0;
    float _play_LifeTime = -1;
    float _speed = 1;
    bool _useParentLayer = false;
    int _layer = -1;
    OnLoadCallback _onLoadCallback;
    OnEndCallback _onEndCallBack;
    Engine::Ref<Engine::GameObject> _root_obj;
    std::weak_ptr<CoroutineInfo> _playRoutine;  // the runner owns it; the routine holds the handle
    Engine::Ref<ParticleController> _controller;
    bool _ended = false;
};

using ParticleHandlerPtr = std::shared_ptr<ParticleHandler>;

}  // namespace Kestrune::Effect
