#pragma once
#include <functional>

namespace Engine {
class GameObject;
}

namespace Kestrune::Effect {

// Called with the effect's root object once it plays.
using OnLoadCallback = std::function<void(Engine::GameObject* root)>;
// Called when a particle handle is disposed.
using OnEndCallback = std::function<void()>;

}  // namespace Kestrune::Effect
