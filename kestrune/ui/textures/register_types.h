#pragma once
// Registers UIRawImage, its raycast filter and the sheet switch. Idempotent.
namespace Engine {
class TypeRegistry;
}

namespace Kestrune::UI {

void RegisterUiTexturesTypes(Engine::TypeRegistry& registry);

}  // namespace Kestrune::UI
