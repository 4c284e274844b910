#pragma once
// KesEffect: the effect facade. Each play makes a particle handle tracked by the facade's
// ParticleManager, so effects stop by key, by handle or all at once; the facade sweeps disposed
// handles every frame. A missing parent is the facade's own object, which sits on the settings'
// default layer. Handles made directly (ParticleHandler::Create) are not tracked.
#include <memory>

#include "engine/core/transform.h"
#include "engine/math/vector3.h"
#include "kestrune/core/base/mono_singleton.h"
#include "kestrune/effects/service/particle_manager.h"

namespace Kestrune::Effect {

class KesEffect final : public MonoSingleton<KesEffect> {
public:
    // Each returns the new handle, or null for key 0.
    static ParticleHandlerPtr PlayParticleOnce(int key, Engine::Transform* parent, Engine::Vector3 offset,
                                               Engine::Vector3 direction, Engine::Vector3 scale, OnLoadCallback callBack,
                                               float speed, bool useParentLayer, OnEndCallback onEndCallBack,
                                               int customLayer);
    static ParticleHandlerPtr PlayParticleDuration(int key, Engine::Transform* parent, Engine::Vector3 offset,
                                                   Engine::Vector3 direction, Engine::Vector3 scale, float duration,
                                                   OnLoadCallback callBack, float speed, bool useParentLayer,
                                                   OnEndCallback onEndCallBack, int customLayer);
    static ParticleHandlerPtr PlayParticleLoop(int key, Engine::Transform* parent, Engine::Vector3 offset,
                                               Engine::Vector3 direction, Engine::Vector3 scale, OnLoadCallback callBack,
                                               float speed, bool useParentLayer, OnEndCallback onEndCallBack,
                                               int customLayer);
    static void StopParticle(int key);
    static void StopParticle(const ParticleHandlerPtr& particleHandler);
    static void StopAllParticle();

    ParticleManager& particleManager();

protected:
    void Awake() override;
    void Update() override;

private:
    static ParticleHandlerPtr Play(int key, Engine::Transform* parent, Engine::Vector3 offset,
                                   Engine::Vector3 direction, Engine::Vector3 scale, float duration,
                                   OnLoadCallback callBack, float speed, bool useParentLayer,
                                   OnEndCallback onEndCallBack, int customLayer);

    std::unique_ptr<ParticleManager> _particleManager;
};

}  // namespace Kestrune::Effect
