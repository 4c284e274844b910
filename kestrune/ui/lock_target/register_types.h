#pragma once
// Registers UILockTarget. Idempotent.
namespace Engine {
class TypeRegistry;
}

namespace Kestrune::UI {

void RegisterUiLockTargetTypes(Engine::TypeRegistry& registry);

}  // namespace Kestrune::UI
