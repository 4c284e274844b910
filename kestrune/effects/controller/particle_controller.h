#pragma once
// ParticleController: sits on the root of every effect template and lists the template's
// particle systems and renderer objects, with what a play may change of each (loop, duration,
// layer) and the authored duration and simulation speed that disposal writes back.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/particles/particle_system.h"

namespace Engine {
class TypeRegistry;
}

namespace Kestrune::Effect {

struct ParticleControlData {
    Engine::Ref<Engine::ParticleSystem> particleSystem;
    bool lockLoop = false;
    bool lockDuration = false;
    float defaultDuration = 5;       // the system's authored duration (a new system's value until authored)
    float defaultSimulateSpeed = 1;  // the system's authored simulation speed
};

struct RendererControlData {
    Engine::Ref<Engine::GameObject> rendererObject;
    bool lockLayer = false;
};

class ParticleController final : public Engine::Behaviour {
public:
    // SetLayer(layer); then for each row with a system: the loop flag unless lockLoop, the
    // duration when `overrideDuration` unless lockDuration, and the simulation speed times `speed`.
    void SetupParticleSystems(int layer, float speed, bool loop, bool overrideDuration, float duration);
    // The layer of every renderer row's object that is not lockLayer.
    void SetLayer(int layer);
    bool hasParticleSystems() const { return !particleControlDatas.empty(); }
    // The same operation on every row's system (rows without one are skipped).
    void Play(bool withChildren);
    void Stop(bool withChildren);
    void Stop(bool withChildren, Engine::ParticleSystemStopBehavior behavior);
    // The longest lifetime of the rows' systems, at least 0; -1 without rows.
    float CalculateMaxLifetime() const;
    // Every row's system back to its default duration and simulation speed (the loop flag is
    // set again by the next setup).
    void ResetValue();

    float maxDuration = -1;
    std::vector<ParticleControlData> particleControlDatas;
    std::vector<RendererControlData> rendererControlDatas;
};

// Authoring marks on a particle system that previews honour; plays do not read them.
class ParticleSettingLock final : public Engine::Behaviour {
public:
    bool lockLoop = false;
    bool lockDuration = false;
    bool lockLayer = false;
};

}  // namespace Kestrune::Effect
