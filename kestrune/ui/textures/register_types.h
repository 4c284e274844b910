#pragma once
// Registers UIRawImage. Idempotent.
namespace Engine {
class TypeRegistry;
}

namespace Kestrune::UI {

void RegisterUiTexturesTypes(Engine::TypeRegistry& registry);

}  // namespace Kestrune::UI
