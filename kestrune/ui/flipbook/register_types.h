#pragma once
// Registers the flip-book manager and component. Idempotent.
namespace Engine {
class TypeRegistry;
}

namespace Kestrune::UI {

void RegisterUiFlipbookTypes(Engine::TypeRegistry& registry);

}  // namespace Kestrune::UI
