/*
 * Forwards the static play and stop calls to the ParticleManager owned by the singleton. The three
 * kinds of play share one private Play and differ only in the duration they hand it: zero, the
 * caller's value or a negative number. Stops do nothing when there is no current facade, and
 * Update lets the manager drop its finished handles.
 */
#include "kestrune/effects/service/kes_effect.h"

#include "kestrune/effects/settings/effect_settings.h"

namespace Kestrune::Effect {

void KesEffect::Awake() {
    MonoSingleton::Awake();
    // Without settings the object keeps the layer it has. That layer matters because this object
    // is the parent of plays that name none.
    if (const EffectSettings* settings = EffectSettings::Instance())
        gameObject()->SetLayer(settings->ParticleDefaultLayer());
    particleManager();
}

ParticleManager& KesEffect::particleManager() {
    // Created on first use, so a call that comes before Awake still finds a manager, and later
    // calls get the same one.
    if (!_particleManager) _particleManager = std::make_unique<ParticleManager>();
    return *_particleManager;
}

void KesEffect::Update() {
    // Tests the pointer instead of calling particleManager(), so a frame update never creates the
    // manager.
    if (_particleManager) _particleManager->Update();
}

ParticleHandlerPtr KesEffect::Play(int key, Engine::Transform* parent, Engine::Vector3 offset,
                                   Engine::Vector3 direction, Engine::Vector3 scale, float duration,
                                   OnLoadCallback callBack, float speed, bool useParentLayer,
                                   OnEndCallback onEndCallBack, int customLayer) {
    KesEffect* self = Instance();
    // Replaced before the handle is made, so that with useParentLayer GetLayer reads the facade's
    // layer instead of falling through to the custom one.
    if (!parent) parent = self->transform();
    return self->particleManager().Play(key, parent, offset, direction, scale, duration, std::move(callBack), speed,
                                        useParentLayer, std::move(onEndCallBack), customLayer);
}

ParticleHandlerPtr KesEffect::PlayParticleOnce(int key, Engine::Transform* parent, Engine::Vector3 offset,
                                               Engine::Vector3 direction, Engine::Vector3 scale,
                                               OnLoadCallback callBack, float speed, bool useParentLayer,
                                               OnEndCallback onEndCallBack, int customLayer) {
    // Zero makes the handler take the length from the template. A template that lasts 3 seconds,
    // played at speed 2, ends after 1.5.
    return Play(key, parent, offset, direction, scale, 0, std::move(callBack), speed, useParentLayer,
                std::move(onEndCallBack), customLayer);
}

ParticleHandlerPtr KesEffect::PlayParticleDuration(int key, Engine::Transform* parent, Engine::Vector3 offset,
                                                   Engine::Vector3 direction, Engine::Vector3 scale, float duration,
                                                   OnLoadCallback callBack, float speed, bool useParentLayer,
                                                   OnEndCallback onEndCallBack, int customLayer) {
    // The sign is not checked here: 0 behaves like PlayParticleOnce and a negative value like
    // PlayParticleLoop.
    return Play(key, parent, offset, direction, scale, duration, std::move(callBack), speed, useParentLayer,
                std::move(onEndCallBack), customLayer);
}

ParticleHandlerPtr KesEffect::PlayParticleLoop(int key, Engine::Transform* parent, Engine::Vector3 offset,
                                               Engine::Vector3 direction, Engine::Vector3 scale,
                                               OnLoadCallback callBack, float speed, bool useParentLayer,
                                               OnEndCallback onEndCallBack, int customLayer) {
    // The handler tests only for a value below zero, so -1 has no meaning as a length. No timed
    // end is started for it.
    return Play(key, parent, offset, direction, scale, -1, std::move(callBack), speed, useParentLayer,
                std::move(onEndCallBack), customLayer);
}

void KesEffect::StopParticle(int key) {
    if (KesEffect* self = Current()) self->particleManager().Stop(key);
}

void KesEffect::StopParticle(const ParticleHandlerPtr& particleHandler) {
    // The manager looks the handle up in its list first, so one that was made directly through
    // ParticleHandler::Create is ignored here.
    if (KesEffect* self = Current()) self->particleManager().Stop(particleHandler);
}

void KesEffect::StopAllParticle() {
    if (KesEffect* self = Current()) self->particleManager().StopAll();
}

}  // namespace Kestrune::Effect
