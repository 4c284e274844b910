#pragma once
// EventSystem: routes one pointer and the keyboard navigation events to UI objects. Pointer
// input is injected (PointerMove/PointerDown/PointerUp or the Click helpers) and processed at
// once: raycast through every GraphicRaycaster, take the front hit, then send enter/exit,
// down/up/click, drag and drop, and selection events as the standard pointer rules say.
// Hits are ordered front to back: overlay canvases before camera canvases (higher camera depth
// first), then by sorting layer, sorting order and draw order, each higher first.
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/event_data.h"

namespace Engine {

class EventSystem : public Behaviour {
public:
    // The first enabled event system (none when there is none).
    static EventSystem* current();

    int pixelDragThreshold = 10;

    GameObject* currentSelectedGameObject() const { return selected_.Get(); }
    void SetSelectedGameObject(GameObject* selected, BaseEventData* eventData = nullptr);

    // Every hit at the pointer's position, front first.
    void RaycastAll(const PointerEventData& eventData, std::vector<RaycastResult>& results);
    // The front hit at a screen position (invalid when nothing is hit).
    RaycastResult RaycastAt(Vector2 screenPosition);

    void PointerMove(Vector2 screenPosition);
    void PointerDown(Vector2 screenPosition, InputButton button = InputButton::Left);
    void PointerUp(Vector2 screenPosition, InputButton button = InputButton::Left);
    void Scroll(Vector2 screenPosition, Vector2 delta);
    // Move, press and release at one position.
    void Click(Vector2 screenPosition, InputButton button = InputButton::Left);
    // Clicks at the centre of the object's rectangle; true when the press hit the object or one
    // of its descendants (false when it has no rectangle or something else is in front).
    bool ClickObject(GameObject* target);
    // Press at `from`, move to `to` in `steps` moves, release there.
    void Drag(Vector2 from, Vector2 to, int steps = 4);

    // A touch pointer (pointer id = finger id, 0 or more) beside the mouse pointer: each finger
    // has its own press, drag and click state, and the calls keep Input's touch list in step
    // (the finger is listed from its press to its release).
    void TouchDown(int fingerId, Vector2 screenPosition);
    void TouchMove(int fingerId, Vector2 screenPosition);
    void TouchUp(int fingerId, Vector2 screenPosition);

    // Navigation events to the selected object; false when nothing took them.
    bool SendSubmit();
    bool SendCancel();
    bool SendMove(MoveDirection direction);

    bool IsPointerOverGameObject() const { return static_cast<bool>(pointer_.pointerEnter); }
    const PointerEventData& pointer() const { return pointer_; }

    void OnEnable() override;
    void OnDisable() override;

private:
    void Refresh(Vector2 screenPosition);
    void HandleEnterExit(GameObject* newEnter);
    void ReleasePointer(GameObject* current);
    struct TouchPointer {
        int fingerId;
        PointerEventData data;
        bool pressed = false;
    };
    // Runs f with the finger's state in place of the mouse pointer's.
    template <class F>
    void WithTouch(int fingerId, F&& f);

    PointerEventData pointer_{this};
    bool pressed_ = false;
    Ref<GameObject> selected_;
    bool selecting_ = false;
    std::vector<RaycastResult> hits_;
    std::vector<TouchPointer> touches_;
};

// The standard input module that the UI root expects next to its event system; the pointer
// reaches the event system through its injection calls.
class StandaloneInputModule : public Behaviour {};

}  // namespace Engine
