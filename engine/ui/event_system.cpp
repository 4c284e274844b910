/*
 * Turns injected pointer, touch and navigation calls into handler calls on UI objects,
 * synchronously. A pointer call first stores the new position and front hit in pointer_ (Refresh),
 * then sends enter and exit events, and press, drag or release events follow from that same state.
 * PointerDown records the press, click and drag targets that PointerMove and ReleasePointer later
 * act on. Touches reuse these methods by swapping a finger's state into pointer_ and pressed_,
 * while navigation events go straight to the selected object.
 */
#include "engine/ui/event_system.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/ui/event_interfaces.h"
#include "engine/ui/execute_events.h"
#include "engine/ui/graphic_raycaster.h"
#include "engine/ui/input.h"
#include "engine/ui/rect_transform.h"

namespace Engine {

using namespace ExecuteEvents;

namespace {

// Enabled systems in the order they were enabled, so current() stays the oldest one until it is
// disabled. The function-local static is built at first use, whatever the order of static
// initialisation.
std::vector<EventSystem*>& Systems() {
    static std::vector<EventSystem*> all;
    return all;
}

// The first key that differs decides: an overlay hit with sortingOrder 0 is in front of a camera
// hit with sortingOrder 50.
bool InFront(const RaycastResult& a, const RaycastResult& b) {
    if (a.overlay != b.overlay) return a.overlay;
    if (a.cameraDepth != b.cameraDepth) return a.cameraDepth > b.cameraDepth;
    if (a.sortingLayer != b.sortingLayer) return a.sortingLayer > b.sortingLayer;
    if (a.sortingOrder != b.sortingOrder) return a.sortingOrder > b.sortingOrder;
    return a.depth > b.depth;
}

// Null on either side gives false, so an empty raycast hit can be passed in directly.
bool IsSelfOrAncestor(const GameObject* ancestor, const GameObject* go) {
    return ancestor && go && go->transform()->IsChildOf(*ancestor->transform());
}

}  // namespace

EventSystem* EventSystem::current() {
    auto& all = Systems();
    return all.empty() ? nullptr : all.front();
}

void EventSystem::OnEnable() { Systems().push_back(this); }

void EventSystem::OnDisable() {
    std::erase(Systems(), this);
    // Drop the pointer state so no stale press survives a disable.
    pointer_ = PointerEventData(this);
    pressed_ = false;
    // The touch slots go too; WithTouch looks its slot up again after running handlers, so it
    // copes with this. The selection is kept.
    touches_.clear();
}

// Null clears the selection. OnDeselect runs while selected_ still names the old object, OnSelect
// once it names the new one. Execute catches what handlers throw, so selecting_ is reset
// afterwards.
void EventSystem::SetSelectedGameObject(GameObject* selected, BaseEventData* eventData) {
    if (selecting_) return;  // a select or deselect handler changing the selection again
    if (selected == selected_.Get()) return;
    selecting_ = true;
    BaseEventData base(this);
    BaseEventData& data = eventData ? *eventData : base;
    Execute<IDeselectHandler>(selected_.Get(), [&](IDeselectHandler& h) { h.OnDeselect(data); });
    selected_ = selected;
    Execute<ISelectHandler>(selected, [&](ISelectHandler& h) { h.OnSelect(data); });
    selecting_ = false;
}

void EventSystem::RaycastAll(const PointerEventData& eventData, std::vector<RaycastResult>& results) {
    results.clear();
    // Copy: a raycast never enables or disables raycasters, but handlers run between calls.
    for (GraphicRaycaster* r : GraphicRaycaster::All())
        if (r->isActiveAndEnabled()) r->Raycast(eventData, results);
    // Stable, so hits equal in every key keep the order in which their raycasters were visited.
    std::stable_sort(results.begin(), results.end(), InFront);
}

RaycastResult EventSystem::RaycastAt(Vector2 screenPosition) {
    // A separate probe leaves the real pointer's position, delta and hover state alone; only hits_
    // is overwritten.
    PointerEventData probe(this);
    probe.position = screenPosition;
    RaycastAll(probe, hits_);
    return hits_.empty() ? RaycastResult{} : hits_.front();
}

void EventSystem::Refresh(Vector2 screenPosition) {
    // Must come before position is overwritten: going from (10, 10) to (14, 7) gives a delta of
    // (4, -3).
    pointer_.delta = screenPosition - pointer_.position;
    pointer_.position = screenPosition;
    RaycastAll(pointer_, hits_);
    pointer_.pointerCurrentRaycast = hits_.empty() ? RaycastResult{} : hits_.front();
}

// Enter and exit go to the whole parent chain, not just the hit object. With B and C both children
// of A, moving from B to C exits B and enters C, while A hears nothing. A null target exits the
// entire old chain.
void EventSystem::HandleEnterExit(GameObject* newEnter) {
    GameObject* oldEnter = pointer_.pointerEnter.Get();
    if (newEnter == oldEnter) return;
    // Objects that stay under the pointer: the common ancestors of the old and new target.
    GameObject* common = nullptr;
    if (oldEnter && newEnter)
        for (Transform* t = oldEnter->transform(); t && !common; t = t->parent())
            if (IsSelfOrAncestor(t->gameObject(), newEnter)) common = t->gameObject();
    // Exit from the old target up to (not including) the common ancestor.
    for (Transform* t = oldEnter ? oldEnter->transform() : nullptr; t; t = t->parent()) {
        if (common && t->gameObject() == common) break;
        GameObject* go = t->gameObject();
        Execute<IPointerExitHandler>(go, [&](IPointerExitHandler& h) { h.OnPointerExit(pointer_); });
        std::erase_if(pointer_.hovered, [&](const Ref<GameObject>& r) { return !r || r.Get() == go; });
    }
    // Set between the two loops, so exit handlers still see the old target and enter handlers the
    // new one.
    pointer_.pointerEnter = newEnter;
    // Enter into the new target up to the common ancestor.
    for (Transform* t = newEnter ? newEnter->transform() : nullptr; t; t = t->parent()) {
        if (common && t->gameObject() == common) break;
        GameObject* go = t->gameObject();
        pointer_.hovered.emplace_back(go);
        Execute<IPointerEnterHandler>(go, [&](IPointerEnterHandler& h) { h.OnPointerEnter(pointer_); });
    }
}

void EventSystem::PointerMove(Vector2 screenPosition) {
    Refresh(screenPosition);
    GameObject* current = pointer_.pointerCurrentRaycast.gameObject.Get();
    HandleEnterExit(current);
    GameObject* drag = pointer_.pointerDrag.Get();
    if (!pressed_ || !drag) return;
    if (!pointer_.dragging) {
        // Measured from the press position, so slow small moves add up. With a threshold of 10, an
        // offset of (6, 7) gives 85 < 100 and waits, while (6, 8) gives 100 and starts the drag.
        const Vector2 moved = pointer_.position - pointer_.pressPosition;
        const float threshold = static_cast<float>(pixelDragThreshold);
        if (pointer_.useDragThreshold && moved.sqrMagnitude() < threshold * threshold) return;
        Execute<IBeginDragHandler>(drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(pointer_); });
        // Set after OnBeginDrag, which therefore still sees dragging as false. The same move goes
        // on to send the first OnDrag.
        pointer_.dragging = true;
    }
    // A drag that leaves the press target ends the press (no click at release).
    if (GameObject* press = pointer_.pointerPress.Get(); press && press != drag) {
        Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(pointer_); });
        pointer_.eligibleForClick = false;
        // With no press left, ReleasePointer sends no second OnPointerUp and stores a null
        // lastPress, so the next press counts as a first click.
        pointer_.pointerPress = nullptr;
        pointer_.rawPointerPress = nullptr;
    }
    Execute<IDragHandler>(drag, [&](IDragHandler& h) { h.OnDrag(pointer_); });
}

void EventSystem::PointerDown(Vector2 screenPosition, InputButton button) {
    // One press at a time: a second button first releases the held one, at the new position.
    if (pressed_) PointerUp(screenPosition, pointer_.button);
    pointer_.button = button;
    Refresh(screenPosition);
    GameObject* current = pointer_.pointerCurrentRaycast.gameObject.Get();
    HandleEnterExit(current);
    pressed_ = true;
    pointer_.eligibleForClick = true;
    pointer_.delta = Vector2::zero;
    pointer_.dragging = false;
    // Reset before the handlers below run, so OnInitializePotentialDrag can turn the threshold off
    // for this press alone.
    pointer_.useDragThreshold = true;
    pointer_.pressPosition = screenPosition;
    pointer_.pointerPressRaycast = pointer_.pointerCurrentRaycast;
    // A press elsewhere than the selection deselects it.
    if (GetEventHandler<ISelectHandler>(current) != selected_.Get()) SetSelectedGameObject(nullptr, &pointer_);
    GameObject* press =
        ExecuteHierarchy<IPointerDownHandler>(current, [&](IPointerDownHandler& h) { h.OnPointerDown(pointer_); });
    // The object that took OnPointerDown wins over a click handler. If a child handles down and
    // its parent handles click, press is the child, and ReleasePointer sends no click because the
    // two differ.
    if (!press) press = GetEventHandler<IPointerClickHandler>(current);
    const double now = Time::unscaledTime();
    // Counts quick presses on one object: presses at 1.0, 1.2 and 1.4 s count 1, 2, 3, and one at
    // 1.8 s starts again at 1. OnPointerDown has already run and saw the previous count.
    if (press && press == pointer_.lastPress.Get() && now - pointer_.clickTime < 0.3)
        ++pointer_.clickCount;
    else
        pointer_.clickCount = 1;
    pointer_.clickTime = now;
    pointer_.pointerPress = press;
    pointer_.rawPointerPress = current;
    // The drag target may be an ancestor of the press target; PointerMove then ends the press once
    // dragging starts.
    GameObject* drag = GetEventHandler<IDragHandler>(current);
    pointer_.pointerDrag = drag;
    if (drag)
        Execute<IInitializePotentialDragHandler>(
            drag, [&](IInitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(pointer_); });
}

// Sends up, then click or drop, then end drag. The fields are reset last because handlers read the
// press and drag targets from pointer_.
void EventSystem::ReleasePointer(GameObject* current) {
    GameObject* press = pointer_.pointerPress.Get();
    Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(pointer_); });
    GameObject* clickHandler = GetEventHandler<IPointerClickHandler>(current);
    // Click and drop exclude each other. An object that is both press and drag target stays
    // eligible, so releasing over it clicks even after a drag.
    if (press && press == clickHandler && pointer_.eligibleForClick)
        Execute<IPointerClickHandler>(press, [&](IPointerClickHandler& h) { h.OnPointerClick(pointer_); });
    else if (pointer_.pointerDrag && pointer_.dragging)
        ExecuteHierarchy<IDropHandler>(current, [&](IDropHandler& h) { h.OnDrop(pointer_); });
    if (GameObject* drag = pointer_.pointerDrag.Get(); drag && pointer_.dragging)
        Execute<IEndDragHandler>(drag, [&](IEndDragHandler& h) { h.OnEndDrag(pointer_); });
    pointer_.eligibleForClick = false;
    pointer_.lastPress = press;
    pointer_.pointerPress = nullptr;
    pointer_.rawPointerPress = nullptr;
    pointer_.pointerDrag = nullptr;
    pointer_.dragging = false;
}

void EventSystem::PointerUp(Vector2 screenPosition, InputButton button) {
    if (!pressed_) return;
    pointer_.button = button;
    Refresh(screenPosition);
    // Cleared before the handlers run, so a PointerUp call from one of them returns at once.
    pressed_ = false;
    ReleasePointer(pointer_.pointerCurrentRaycast.gameObject.Get());
    HandleEnterExit(pointer_.pointerCurrentRaycast.gameObject.Get());
}

void EventSystem::Scroll(Vector2 screenPosition, Vector2 delta) {
    Refresh(screenPosition);
    HandleEnterExit(pointer_.pointerCurrentRaycast.gameObject.Get());
    // Non-zero only while the scroll handlers run; later events see zero again.
    pointer_.scrollDelta = delta;
    ExecuteHierarchy<IScrollHandler>(pointer_.pointerCurrentRaycast.gameObject.Get(),
                                     [&](IScrollHandler& h) { h.OnScroll(pointer_); });
    pointer_.scrollDelta = Vector2::zero;
}

void EventSystem::Click(Vector2 screenPosition, InputButton button) {
    PointerMove(screenPosition);
    PointerDown(screenPosition, button);
    PointerUp(screenPosition, button);
}

bool EventSystem::ClickObject(GameObject* target) {
    if (!target || !target->activeInHierarchy()) return false;
    RectTransform* rt = target->GetComponent<RectTransform>();
    if (!rt) return false;
    const Vector2 at = rt->ScreenCenter();
    PointerMove(at);
    PointerDown(at);
    // Read between press and release, because ReleasePointer clears rawPointerPress. Whatever is
    // in front still receives the click when the result is false.
    const bool hit = IsSelfOrAncestor(target, pointer_.rawPointerPress.Get());
    PointerUp(at);
    return hit;
}

void EventSystem::Drag(Vector2 from, Vector2 to, int steps) {
    steps = std::max(steps, 1);
    PointerMove(from);
    PointerDown(from);
    // Starts at 1 because the press already happened at `from`. Four steps from x = 0 to 100 visit
    // 25, 50, 75 and 100; the cast avoids integer division.
    for (int i = 1; i <= steps; ++i) PointerMove(Vector2::LerpUnclamped(from, to, static_cast<float>(i) / steps));
    PointerUp(to);
}

template <class F>
void EventSystem::WithTouch(int fingerId, F&& f) {
    // Searched again after f, since handlers can grow or shrink touches_ and invalidate the
    // iterator.
    auto find = [&] {
        return std::find_if(touches_.begin(), touches_.end(),
                            [&](const TouchPointer& t) { return t.fingerId == fingerId; });
    };
    auto it = find();
    if (it == touches_.end()) {
        touches_.push_back({fingerId, PointerEventData(this)});
        it = touches_.end() - 1;
        it->data.pointerId = fingerId;
    }
    // A handler may start another touch: work on a copy of the finger's state, not the slot.
    TouchPointer finger = std::move(*it);
    // While f runs, `finger` holds the previous pointer's state; the second pair of swaps puts it
    // back.
    std::swap(pointer_, finger.data);
    std::swap(pressed_, finger.pressed);
    f();
    std::swap(pointer_, finger.data);
    std::swap(pressed_, finger.pressed);
    it = find();
    // If the slot was removed meanwhile, the finger's state is dropped.
    if (it != touches_.end()) *it = std::move(finger);
}

void EventSystem::TouchDown(int fingerId, Vector2 screenPosition) {
    // Negative ids are refused; -1 is the default pointerId of the mouse pointer.
    if (fingerId < 0) return;
    Input::SetTouch(fingerId, screenPosition);
    WithTouch(fingerId, [&] {
        PointerMove(screenPosition);
        PointerDown(screenPosition);
    });
}

void EventSystem::TouchMove(int fingerId, Vector2 screenPosition) {
    if (fingerId < 0) return;
    Input::SetTouch(fingerId, screenPosition);
    WithTouch(fingerId, [&] { PointerMove(screenPosition); });
}

void EventSystem::TouchUp(int fingerId, Vector2 screenPosition) {
    if (fingerId < 0) return;
    Input::SetTouch(fingerId, screenPosition);
    WithTouch(fingerId, [&] { PointerUp(screenPosition); });
    // Removed after the release, so its handlers still find the finger in Input's list.
    Input::RemoveTouch(fingerId);
    std::erase_if(touches_, [&](const TouchPointer& t) { return t.fingerId == fingerId && !t.pressed; });
}

bool EventSystem::SendSubmit() {
    BaseEventData data(this);
    // Goes to the selected object alone, without climbing to its parents. True means a handler was
    // found, even if it threw.
    return Execute<ISubmitHandler>(selected_.Get(), [&](ISubmitHandler& h) { h.OnSubmit(data); });
}

bool EventSystem::SendCancel() {
    BaseEventData data(this);
    return Execute<ICancelHandler>(selected_.Get(), [&](ICancelHandler& h) { h.OnCancel(data); });
}

bool EventSystem::SendMove(MoveDirection direction) {
    AxisEventData data(this);
    data.moveDir = direction;
    // Indexed by MoveDirection, so the order must match the enum: Up = 1 gives (0, 1). The clamp
    // keeps odd values in the table; 7 becomes 4, the zero vector.
    static constexpr Vector2 kVectors[] = {{-1, 0}, {0, 1}, {1, 0}, {0, -1}, {0, 0}};
    data.moveVector = kVectors[std::clamp(static_cast<int>(direction), 0, 4)];
    return Execute<IMoveHandler>(selected_.Get(), [&](IMoveHandler& h) { h.OnMove(data); });
}

}  // namespace Engine
