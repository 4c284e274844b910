/*
 * Describes the effect controller, its two row types and the authoring lock to the type registry,
 * naming the fields of each.
 */
#include "kestrune/effects/controller/register_types.h"

#include "engine/particles/register_types.h"
#include "engine/types/type_registry.h"
#include "kestrune/effects/controller/particle_controller.h"

namespace Kestrune::Effect {

void RegisterEffectControllerTypes(Engine::TypeRegistry& registry) {
    // Comes first because the rows below refer to the engine's particle system type.
    Engine::RegisterParticleTypes(registry);
    // Both row types are registered before ParticleController, whose vectors hold them. The names
    // are plain strings, so renaming a C++ member does not rename its registered field.
    registry.Register<ParticleControlData>("Kestrune.Effect.ParticleControlData")
        .Field("particleSystem", &ParticleControlData::particleSystem)
        .Field("lockLoop", &ParticleControlData::lockLoop)
        .Field("lockDuration", &ParticleControlData::lockDuration)
        .Field("defaultDuration", &ParticleControlData::defaultDuration)
        .Field("defaultSimulateSpeed", &ParticleControlData::defaultSimulateSpeed);
    registry.Register<RendererControlData>("Kestrune.Effect.RendererControlData")
        .Field("rendererObject", &RendererControlData::rendererObject)
        .Field("lockLayer", &RendererControlData::lockLayer);
    registry.Register<ParticleController, Engine::Behaviour>("Kestrune.Effect.ParticleController")
        .Field("maxDuration", &ParticleController::maxDuration)
        .Field("particleControlDatas", &ParticleController::particleControlDatas)
        .Field("rendererControlDatas", &ParticleController::rendererControlDatas);
    // These flags are separate from the like-named ones in the rows. Setting lockLoop here does
    // not change what SetupParticleSystems does.
    registry.Register<ParticleSettingLock, Engine::Behaviour>("Kestrune.Effect.ParticleSettingLock")
        .Field("lockLoop", &ParticleSettingLock::lockLoop)
        .Field("lockDuration", &ParticleSettingLock::lockDuration)
        .Field("lockLayer", &ParticleSettingLock::lockLayer);
}

}  // namespace Kestrune::Effect
