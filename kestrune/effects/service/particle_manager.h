#pragma once
// ParticleManager: the live particle handles of the effect service. Stopping by key or all
// walks a snapshot (an end callback may play another effect); the set changes only by Play and
// by the per-frame sweep of disposed handles.
#include <vector>

#include "kestrune/effects/service/particle_handler.h"

namespace Kestrune::Effect {

class ParticleManager {
public:
    // Null when `key` is 0.
    ParticleHandlerPtr Play(int key, Engine::Transform* parent, Engine::Vector3 offset, Engine::Vector3 forward,
                            Engine::Vector3 scale, float duration, OnLoadCallback callBack, float speed,
                            bool useParentLayer, OnEndCallback onEndCallBack, int customLayer);
    void Stop(int key);
    // Stops the handle when it is tracked here.
    void Stop(const ParticleHandlerPtr& handler);
    void StopAll();
    // Drops the disposed handles.
    void Update();

    const std::vector<ParticleHandlerPtr>& particles() const { return _particles; }

private:
    std::vector<ParticleHandlerPtr> _particles;
};

}  // namespace Kestrune::Effect
