/*
 * Registers the subsystem's script bindings in one call, the KesResource group first and then the
 * KesPool group.
 */
#include "kestrune/resources/bindings/resource_bindings.h"

#include "kestrune/resources/bindings/resource_bindings_parts.h"

namespace Kestrune::Resource {

void RegisterResourcesScriptBindings(Engine::TypeRegistry& registry) {
    RegisterKesResourceScriptBindings(registry);
    RegisterKesPoolScriptBindings(registry);
}

}  // namespace Kestrune::Resource
