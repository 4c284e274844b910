#pragma once

namespace Engine {
class TypeRegistry;
}

namespace Kestrune {

// Registers the bloom and Kawase blur features, their settings records and the programs of
// their shaders (idempotent).
void RegisterBloomTypes(Engine::TypeRegistry& registry);

}  // namespace Kestrune
