#pragma once

namespace Engine {
class TypeRegistry;
}

namespace Kestrune {

// Registers the types of the core base module (idempotent).
void RegisterCoreBaseTypes(Engine::TypeRegistry& registry);

}  // namespace Kestrune
