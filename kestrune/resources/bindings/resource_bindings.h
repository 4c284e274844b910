#pragma once
// Script bindings of the resources subsystem (once per registry): KesResource (with Instance),
// VersionStatus, ResourceInfo and KesPool (with Instance).
namespace Engine {
class TypeRegistry;
}

namespace Kestrune::Resource {

void RegisterResourcesScriptBindings(Engine::TypeRegistry& registry);

}  // namespace Kestrune::Resource
