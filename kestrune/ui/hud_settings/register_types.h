#pragma once
// Registers HUDSetting. Idempotent.
namespace Engine {
class TypeRegistry;
}

namespace Kestrune::HUD {

void RegisterHudSettingsTypes(Engine::TypeRegistry& registry);

}  // namespace Kestrune::HUD
