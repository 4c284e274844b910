#pragma once
// Registers the gradient effect and the gradient controller (and GradientSetting). Idempotent.
namespace Engine {
class TypeRegistry;
}

namespace Kestrune::Gradient {

void RegisterGradientControllerTypes(Engine::TypeRegistry& registry);

}  // namespace Kestrune::Gradient
