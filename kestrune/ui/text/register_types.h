#pragma once
// Registers UIText, BillboardText and the text renderer's types. Idempotent.
namespace Engine {
class TypeRegistry;
}

namespace Kestrune::UI {

void RegisterUiTextTypes(Engine::TypeRegistry& registry);

}  // namespace Kestrune::UI
