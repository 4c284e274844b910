#pragma once
// What scripts see of the flip-book (UIRawImageAutoSetTextureManager.Add, Remove, Instance) and
// of the lock-target marker (UILockTarget setters). Idempotent.
namespace Engine {
class TypeRegistry;
}

namespace Kestrune::UI {

void RegisterUiTextureScriptBindings(Engine::TypeRegistry& registry);

}  // namespace Kestrune::UI
