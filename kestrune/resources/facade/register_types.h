#pragma once

namespace Engine {
class TypeRegistry;
}

namespace Kestrune::Resource {
// Registers KesResource and the settings types it relies on (idempotent).
void RegisterFacadeTypes(Engine::TypeRegistry& registry);
}  // namespace Kestrune::Resource
