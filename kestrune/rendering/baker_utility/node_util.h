#pragma once
// Hierarchy helpers of the mesh baker: listing what lies below a transform, making and
// re-making named children, an object's depth, and a plain child factory.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"

namespace mbk::util {

class Mbk_NodeUtil {
public:
    // The objects of every active transform below `transform` (its own object excluded), depth
    // first; empty when `transform` is missing.
    static std::vector<Engine::GameObject*> ListAllChildren(const Engine::Transform* transform);
    // The components T on the objects below `transform` (inactive ones only when
    // `includeInactive`), its own object's excluded; empty when `transform` is missing.
    template <class T>
    static std::vector<T*> ListAllInChildren(const Engine::Transform* transform, bool includeInactive) {
        std::vector<T*> out;
        if (!transform) return out;
        for (const Engine::Transform* child : transform->children())
            child->gameObject()->GetComponentsInChildren<T>(out, includeInactive);
        return out;
    }
    // Destroys at once every child named `childName`, then makes a new one (CreateChild).
    static Engine::Transform* RecreateChild(Engine::Transform* transform, std::string_view childName);
    // A new object named `childName` under `transform`, its world placement kept (the identity).
    static Engine::Transform* CreateChild(Engine::Transform* transform, std::string_view childName);
    // -1 when missing, else the number of ancestors (0 for a root).
    static int ObjectDepth(const Engine::Transform* transform);
};

class CompUtil {
public:
    // A new object named `name` under `transform` (when given) at local zero position, unit
    // scale and identity rotation.
    static Engine::Transform* Create(Engine::Transform* transform, std::string_view name);
};

}  // namespace mbk::util
