#pragma once
// Scene-tree helpers.
#include <string_view>

namespace Engine {
class GameObject;
class Transform;
}  // namespace Engine

namespace Kestrune {

struct Extensions {
    // Not recursive: the direct child of `t` named `name`. Recursive: the first node named
    // `name` among `t` itself and its active descendants, depth first. nullptr when none.
    static Engine::Transform* Find(Engine::Transform* t, std::string_view name, bool recursivly);
    // Sets the layer of the object (and, when recursive, of every descendant, depth first).
    // std::out_of_range for a layer outside 0..31.
    static void SetLayer(Engine::GameObject* sceneObject, int layer, bool recursivly);
};

}  // namespace Kestrune
