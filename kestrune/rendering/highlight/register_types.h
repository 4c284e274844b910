#pragma once
// Registers the see-through highlight. Idempotent.
namespace Engine {
class TypeRegistry;
}

namespace Kestrune {

void RegisterHighlightTypes(Engine::TypeRegistry& registry);

}  // namespace Kestrune
