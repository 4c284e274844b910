#pragma once

namespace Engine {
class TypeRegistry;
}

namespace Kestrune::Resource {
// Registers LegacyLoader as an implementation of IResourceLoader (idempotent).
void RegisterLegacyLoaderTypes(Engine::TypeRegistry& registry);
}  // namespace Kestrune::Resource
