#include "engine/ui/graphic.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"

namespace Engine {

void Graphic::Awake() {
    if (!gameObject()->GetComponent<RectTransform>()) gameObject()->AddComponent<RectTransform>();
}

RectTransform* Graphic::rectTransform() const { return gameObject()->GetComponent<RectTransform>(); }

Canvas* Graphic::canvas() const { return gameObject()->GetComponentInParent<Canvas>(); }

bool Graphic::Raycast(Vector2 screenPoint, Camera* eventCamera) const {
    bool ignoreParentGroups = false;
    for (Transform* t = transform(); t;) {
        bool continueUp = true;
        for (const auto& c : t->gameObject()->components()) {
            if (auto* cv = dynamic_cast<Canvas*>(c.get()); cv && cv->overrideSorting) continueUp = false;
            auto* filter = dynamic_cast<ICanvasRaycastFilter*>(c.get());
            if (!filter) continue;
            if (c->IsDestroyRequested()) continue;
            if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && !b->enabled()) continue;
            bool valid = true;
            if (auto* group = dynamic_cast<CanvasGroup*>(c.get())) {
                if (!ignoreParentGroups && group->ignoreParentGroups) {
                    ignoreParentGroups = true;
                    valid = group->IsRaycastLocationValid(screenPoint, eventCamera);
                } else if (!ignoreParentGroups) {
                    valid = group->IsRaycastLocationValid(screenPoint, eventCamera);
                }
            } else {
                valid = filter->IsRaycastLocationValid(screenPoint, eventCamera);
            }
            if (!valid) return false;
        }
        t = continueUp ? t->parent() : nullptr;
    }
    return true;
}

}  // namespace Engine
