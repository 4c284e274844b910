#pragma once
// Registers the UI toolkit's components, enums and assets. Idempotent.
namespace Engine {

class TypeRegistry;

void RegisterUiTypes(TypeRegistry& registry);

}  // namespace Engine
