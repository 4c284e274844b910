/*
 * Enters the effect service's types in the type registry. The settings, controller and pool
 * registrations run first, then KesEffect, then the particle handle after its container base.
 */
#include "kestrune/effects/service/register_types.h"

#include "engine/types/type_registry.h"
#include "kestrune/effects/controller/register_types.h"
#include "kestrune/effects/service/kes_effect.h"
#include "kestrune/effects/settings/register_types.h"
#include "kestrune/resources/pool/register_types.h"

namespace Kestrune::Effect {

void RegisterEffectServiceTypes(Engine::TypeRegistry& registry) {
    RegisterEffectSettingsTypes(registry);
    RegisterEffectControllerTypes(registry);
    Resource::Pool::RegisterPoolTypes(registry);
    registry.Register<KesEffect, Engine::Behaviour>("Kestrune.Effect.KesEffect");
    // The handles' base, as the audio handles have theirs.
    using Container = Resource::Pool::PoolObjectContainer<Engine::ParticleSystem>;
    // Goes in ahead of ParticleHandler, whose registration names this container as its base.
    registry.Register<Container>("Kestrune.Resource.Pool.PoolObjectContainer_ParticleSystem");
    registry.Register<ParticleHandler, Container>("Kestrune.Effect.ParticleHandler");
}

}  // namespace Kestrune::Effect
