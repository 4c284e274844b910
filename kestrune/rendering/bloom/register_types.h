#pragma once

namespace Engine {
class TypeRegistry;
}

namespace Kestrune {

// Registers the bloom feature and its settings record (idempotent).
void RegisterBloomTypes(Engine::TypeRegistry& registry);

}  // namespace Kestrune
