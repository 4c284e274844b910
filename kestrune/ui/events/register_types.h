#pragma once
// Registers UILuaEvent, UIEvent and UIEventTrigger (and the UI root). Idempotent.
namespace Engine {
class TypeRegistry;
}

namespace Kestrune::UI {

void RegisterUiEventsTypes(Engine::TypeRegistry& registry);

}  // namespace Kestrune::UI
