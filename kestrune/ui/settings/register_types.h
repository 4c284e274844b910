#pragma once
// Registers UISettings, RenderTextureConfig and the UI's engine types. Idempotent.
namespace Engine {
class TypeRegistry;
}

namespace Kestrune::UI {

void RegisterUiSettingsTypes(Engine::TypeRegistry& registry);

}  // namespace Kestrune::UI
