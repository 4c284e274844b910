#pragma once
// Registers SceneObjectControl and SceneObjectControlSystem. Idempotent.
namespace Engine {
class TypeRegistry;
}

namespace Kestrune {

void RegisterSceneObjectTypes(Engine::TypeRegistry& registry);

}  // namespace Kestrune
