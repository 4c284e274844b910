/*
 * Applies one play's settings to the particle systems and renderer objects listed in an effect
 * template's rows, and puts the changed values back afterwards. ParticleHandler stops the systems,
 * sets them up and plays them when the instance arrives, then stops, clears and resets them at
 * disposal.
 */
#include "kestrune/effects/controller/particle_controller.h"

#include <algorithm>

#include "kestrune/effects/controller/particle_utility.h"

namespace Kestrune::Effect {

void ParticleController::SetupParticleSystems(int layer, float speed, bool loop, bool overrideDuration, float duration) {
    SetLayer(layer);
    for (const ParticleControlData& row : particleControlDatas) {
        Engine::ParticleSystem* ps = row.particleSystem.Get();
        if (!ps) continue;
        if (!row.lockLoop) ps->SetLoop(loop);
        if (overrideDuration && !row.lockDuration) ps->SetDuration(duration);
        // This scales the current speed, so each setup needs a ResetValue before the next one. An
        // authored speed of 2 played at 1.5 becomes 3, and a second setup without a reset would
        // make it 4.5.
        ps->SetSimulationSpeed(ps->simulationSpeed() * speed);
    }
}

void ParticleController::SetLayer(int layer) {
    for (const RendererControlData& row : rendererControlDatas)
        if (Engine::GameObject* go = row.rendererObject.Get(); go && !row.lockLayer) go->SetLayer(layer);
}

void ParticleController::Play(bool withChildren) {
    for (const ParticleControlData& row : particleControlDatas)
        if (Engine::ParticleSystem* ps = row.particleSystem.Get()) ps->Play(withChildren);
}

void ParticleController::Stop(bool withChildren) {
    Stop(withChildren, Engine::ParticleSystemStopBehavior::StopEmitting);
}

void ParticleController::Stop(bool withChildren, Engine::ParticleSystemStopBehavior behavior) {
    for (const ParticleControlData& row : particleControlDatas)
        if (Engine::ParticleSystem* ps = row.particleSystem.Get()) ps->Stop(withChildren, behavior);
}

float ParticleController::CalculateMaxLifetime() const {
    if (particleControlDatas.empty()) return -1;
    float longest = 0;
    for (const ParticleControlData& row : particleControlDatas)
        if (const Engine::ParticleSystem* ps = row.particleSystem.Get())
            longest = std::max(longest, ParticleUtility::CauculateLifeTime(*ps));
    return longest;
}

void ParticleController::ResetValue() {
    for (const ParticleControlData& row : particleControlDatas) {
        Engine::ParticleSystem* ps = row.particleSystem.Get();
        if (!ps) continue;
        // This is written for lockDuration rows too, so defaultDuration must hold the authored
        // value even where plays leave the duration alone.
        ps->SetDuration(row.defaultDuration);
        ps->SetSimulationSpeed(row.defaultSimulateSpeed);
    }
}

}  // namespace Kestrune::Effect
