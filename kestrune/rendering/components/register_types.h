#pragma once
// Registers the small render components. Idempotent.
namespace Engine {
class TypeRegistry;
}

namespace Kestrune {

void RegisterRenderComponentTypes(Engine::TypeRegistry& registry);

}  // namespace Kestrune
