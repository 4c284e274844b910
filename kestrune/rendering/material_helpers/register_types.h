#pragma once
// Registers the material property and pause helpers. Idempotent.
namespace Engine {
class TypeRegistry;
}

namespace Kestrune {

void RegisterMaterialHelperTypes(Engine::TypeRegistry& registry);

}  // namespace Kestrune
