#pragma once
// CanvasGroup: alpha, interactability and raycast blocking for an object and its descendants,
// combined with the groups above it unless ignoreParentGroups.
#include "engine/core/component.h"
#include "engine/ui/event_interfaces.h"

namespace Engine {

class CanvasGroup : public Behaviour, public ICanvasRaycastFilter {
public:
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    bool IsRaycastLocationValid(Vector2, Camera*) override { return blocksRaycasts; }

    // Whether the groups on `object` and above it let a selectable be used.
    static bool AllowsInteraction(const GameObject& object);
};

}  // namespace Engine
