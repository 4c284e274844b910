/*
 * Keeps the list of handles started through it, so they can be stopped by key, by handle or all
 * together. Stopping leaves a handle in the list; Update later erases those that are disposed.
 */
#include "kestrune/effects/service/particle_manager.h"

#include <algorithm>

namespace Kestrune::Effect {

ParticleHandlerPtr ParticleManager::Play(int key, Engine::Transform* parent, Engine::Vector3 offset,
                                         Engine::Vector3 forward, Engine::Vector3 scale, float duration,
                                         OnLoadCallback callBack, float speed, bool useParentLayer,
                                         OnEndCallback onEndCallBack, int customLayer) {
    // Returns before a handle exists, so neither callback runs for key 0.
    if (key == 0) return nullptr;
    ParticleHandlerPtr handler = ParticleHandler::Create(key, parent, offset, forward, scale, duration,
                                                         std::move(callBack), speed, useParentLayer,
                                                         std::move(onEndCallBack), customLayer);
    // Added only after Create returns, so a load callback that runs inside Create does not find
    // its own handle in the list.
    _particles.push_back(handler);
    return handler;
}

void ParticleManager::Stop(int key) {
    // Stopping runs end callbacks, and one that plays a new effect grows _particles. Collecting
    // the matches first keeps that from invalidating the loop.
    std::vector<ParticleHandlerPtr> matching;
    for (const ParticleHandlerPtr& handler : _particles)
        if (handler->key == key && !handler->disposed()) matching.push_back(handler);
    for (const ParticleHandlerPtr& handler : matching) handler->Stop();
}

void ParticleManager::Stop(const ParticleHandlerPtr& handler) {
    if (handler && std::find(_particles.begin(), _particles.end(), handler) != _particles.end()) handler->Stop();
}

void ParticleManager::StopAll() {
    // The copy serves the same purpose, and effects started by end callbacks during the loop are
    // not stopped. Handles already disposed return from Stop at once.
    const std::vector<ParticleHandlerPtr> all = _particles;
    for (const ParticleHandlerPtr& handler : all) handler->Stop();
}

void ParticleManager::Update() {
    std::erase_if(_particles, [](const ParticleHandlerPtr& handler) { return handler->disposed(); });
}

}  // namespace Kestrune::Effect
