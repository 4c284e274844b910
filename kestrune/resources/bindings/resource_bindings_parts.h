#pragma once
// The parts of RegisterResourcesScriptBindings, one per bound class group.
namespace Engine {
class TypeRegistry;
}

namespace Kestrune::Resource {

void RegisterKesResourceScriptBindings(Engine::TypeRegistry& registry);  // KesResource, VersionStatus, ResourceInfo
void RegisterKesPoolScriptBindings(Engine::TypeRegistry& registry);      // KesPool

}  // namespace Kestrune::Resource
