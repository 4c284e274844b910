#pragma once
// The main camera's transform: the first active object tagged "MainCamera" in the loaded scenes.
namespace Engine {
class Transform;
}

namespace Kestrune::Audio {

inline constexpr const char* kMainCameraTag = "MainCamera";

Engine::Transform* MainCameraTransform();

}  // namespace Kestrune::Audio
