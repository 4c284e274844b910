/*
 * Ties the name "Kestrune.Resource.VersionChecker" to the concrete class and its IVersionChecker
 * role in the type registry.
 */
#include "kestrune/resources/versioncheck/register_types.h"

#include "engine/types/type_registry.h"
#include "kestrune/resources/versioncheck/version_checker.h"

namespace Kestrune::Resource {

void RegisterVersionCheckTypes(Engine::TypeRegistry& registry) {
    registry.Register<VersionChecker>("Kestrune.Resource.VersionChecker").Implements<IVersionChecker>();
}

}  // namespace Kestrune::Resource
