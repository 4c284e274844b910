#pragma once
// Registers GradientSetting, GradientData and its enums. Idempotent.
namespace Engine {
class TypeRegistry;
}

namespace Kestrune::Gradient {

void RegisterGradientSettingsTypes(Engine::TypeRegistry& registry);

}  // namespace Kestrune::Gradient
