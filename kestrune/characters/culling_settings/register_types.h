#pragma once
// Registers CullingSetting. Idempotent.
namespace Engine {
class TypeRegistry;
}

namespace Kestrune::Culling {

void RegisterCullingSettingsTypes(Engine::TypeRegistry& registry);

}  // namespace Kestrune::Culling
