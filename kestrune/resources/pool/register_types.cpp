/*
 * Makes the pool classes known to the type registry, after the facade's types. PoolObjectContainer
 * is a template, so each component type it is used with is a separate class and needs its own
 * line; only the audio source one is entered here.
 */
#include "kestrune/resources/pool/register_types.h"

#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/types/type_registry.h"
#include "kestrune/resources/facade/register_types.h"
#include "kestrune/resources/pool/kes_pool.h"
#include "kestrune/resources/pool/pool_object_container.h"

namespace Kestrune::Resource::Pool {

void RegisterPoolTypes(Engine::TypeRegistry& registry) {
    RegisterFacadeTypes(registry);
    registry.Register<KesPool, Engine::Behaviour>("Kestrune.Resource.Pool.KesPool");
    registry.Register<PoolObject, Engine::Behaviour>("Kestrune.Resource.Pool.PoolObject");
    // The base of the audio service's handles.
    registry.Register<PoolObjectContainer<Engine::AudioSource>>("Kestrune.Resource.Pool.PoolObjectContainer_AudioSource");
}

}  // namespace Kestrune::Resource::Pool
