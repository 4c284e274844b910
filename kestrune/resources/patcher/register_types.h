#pragma once

namespace Engine {
class TypeRegistry;
}

namespace Kestrune::Resource {
// Registers ResourcePatcher as an IResourcePatcher (idempotent).
void RegisterPatcherTypes(Engine::TypeRegistry& registry);
}  // namespace Kestrune::Resource
