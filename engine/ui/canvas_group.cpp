/*
 * Climbs from an object to the root and refuses interaction at the first enabled group that is not
 * interactable.
 */
#include "engine/ui/canvas_group.h"

#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"

namespace Engine {

bool CanvasGroup::AllowsInteraction(const GameObject& object) {
    for (const Transform* t = object.transform(); t; t = t->parent()) {
        bool stop = false;
        for (const auto& c : t->gameObject()->components()) {
            auto* group = dynamic_cast<const CanvasGroup*>(c.get());
            if (!group || !group->enabled()) continue;
            if (!group->interactable) return false;
            // Only noted here, so the other groups on this same object are still checked before
            // the climb ends.
            if (group->ignoreParentGroups) stop = true;
        }
        if (stop) break;
    }
    return true;
}

}  // namespace Engine
