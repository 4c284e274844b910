#pragma once

namespace Engine {
class TypeRegistry;
}

namespace Kestrune::Resource {
// Registers VersionChecker as an IVersionChecker (idempotent).
void RegisterVersionCheckTypes(Engine::TypeRegistry& registry);
}  // namespace Kestrune::Resource
