#pragma once
// Registers SceneViewer. Idempotent.
namespace Engine {
class TypeRegistry;
}

namespace Kestrune {

void RegisterSceneViewerTypes(Engine::TypeRegistry& registry);

}  // namespace Kestrune
