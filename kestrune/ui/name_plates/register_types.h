#pragma once
// Registers the name-plate types (KesHUD, HUDManager, HUDControl, the 3D text they use) and their
// script bindings. Idempotent.
namespace Engine {
class TypeRegistry;
}

namespace Kestrune::HUD {

void RegisterUiNamePlatesTypes(Engine::TypeRegistry& registry);

}  // namespace Kestrune::HUD
