/*
 * Finds a scene object by exact name with a linear scan over all transforms found.
 */
#include "kestrune/ui/root/scene_search.h"

#include <vector>

#include "engine/core/runtime.h"
#include "engine/core/transform.h"

namespace Kestrune::UI {

Engine::GameObject* FindActiveObject(std::string_view name) {
    std::vector<Engine::Transform*> all;
    Engine::Runtime::Current().scenes().FindObjectsByType<Engine::Transform>(all);
    // The first match wins, so duplicate names resolve by search order.
    for (Engine::Transform* t : all)
        if (t->gameObject()->name() == name) return t->gameObject();
    return nullptr;
}

}  // namespace Kestrune::UI
