#pragma once

namespace Engine {
class TypeRegistry;
}

namespace Kestrune::Resource {
// Registers the loaders as implementations of IResourceLoader (idempotent).
void RegisterLoadingTypes(Engine::TypeRegistry& registry);
}  // namespace Kestrune::Resource
