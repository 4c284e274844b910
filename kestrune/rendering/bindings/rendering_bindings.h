#pragma once
// What scripts see of rendering: SettingSystem (its instance, Init and the graphics setters) and
// InstancedRendererManager. Idempotent.
namespace Engine {
class TypeRegistry;
}

namespace Kestrune {

void RegisterRenderingScriptBindings(Engine::TypeRegistry& registry);

}  // namespace Kestrune
