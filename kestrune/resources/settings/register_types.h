#pragma once

namespace Engine {
class TypeRegistry;
}

namespace Kestrune::Resource {
// Registers ResourceSettings, PatchSettings, PathSettings and their enums (idempotent).
void RegisterSettingsTypes(Engine::TypeRegistry& registry);
}  // namespace Kestrune::Resource
