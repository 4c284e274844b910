#pragma once

namespace Engine {
class TypeRegistry;
}

namespace Kestrune::Resource {
// Registers the packers and the uploader (idempotent).
void RegisterPackagesTypes(Engine::TypeRegistry& registry);
}  // namespace Kestrune::Resource
