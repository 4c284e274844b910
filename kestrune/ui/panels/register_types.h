#pragma once
// Registers UIPanel and EUILayer with every UI type a panel refers to. Idempotent.
namespace Engine {
class TypeRegistry;
}

namespace Kestrune::UI {

void RegisterUiPanelsTypes(Engine::TypeRegistry& registry);

}  // namespace Kestrune::UI
