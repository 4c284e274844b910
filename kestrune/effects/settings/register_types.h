#pragma once
// Registers EffectSettings. Idempotent.
namespace Engine {
class TypeRegistry;
}

namespace Kestrune::Effect {

void RegisterEffectSettingsTypes(Engine::TypeRegistry& registry);

}  // namespace Kestrune::Effect
