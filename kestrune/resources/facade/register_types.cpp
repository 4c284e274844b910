/*
 * Puts the facade's types into the engine's type registry: the core and settings types go in
 * first, then the location enum and the KesResource behaviour, both under dotted names that follow
 * their namespace.
 */
#include "kestrune/resources/facade/register_types.h"

#include "engine/core/component.h"
#include "engine/core/core_types.h"
#include "engine/types/type_registry.h"
#include "kestrune/resources/facade/kes_resource.h"
#include "kestrune/resources/settings/register_types.h"

namespace Kestrune::Resource {

void RegisterFacadeTypes(Engine::TypeRegistry& registry) {
    Engine::RegisterCoreTypes(registry);
    RegisterSettingsTypes(registry);
    registry.RegisterEnum<IOLocationType>("Kestrune.Resource.IOLocationType")
        .Value("Persistent", IOLocationType::Persistent)
        .Value("Local", IOLocationType::Local);
    registry.Register<KesResource, Engine::Behaviour>("Kestrune.Resource.KesResource");
}

}  // namespace Kestrune::Resource
