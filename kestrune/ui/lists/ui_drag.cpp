/*
 * Runs a small gesture state machine fed from two sides. Pointer events maintain the list of held
 * ids and restart the press animation, while Update looks at the size of that list: one id drives
 * OnDrag, another number ends the drag, and two ids or the wheel drive OnScale. Infinite positions
 * and kNoMagnitude mark a gesture without a baseline, so its first sample is stored and not
 * reported. OnPointerClick tests _dragStart and _scaleStart to drop a click. State is written
 * before a script handler runs, so the handler sees the new state.
 */
#include "kestrune/ui/lists/ui_drag.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/log/debug.h"
#include "engine/math/mathf.h"
#include "engine/script/class_stack.h"
#include "engine/script/lua_ref_impl.h"
#include "engine/script/script_math.h"
#include "engine/ui/event_data.h"
#include "engine/ui/input.h"

namespace Kestrune::UI {

namespace {

using Engine::Vector2;

template <class... A>
void CallLogged(const Engine::Script::LuaFunction& f, A&&... args) {
    try {
        f.Call(std::forward<A>(args)...);
    } catch (...) {
        // Caught here so that an error in one handler does not cut short the rest of Update, such
        // as the scale step after a drag.
        Engine::Debug::LogException(std::current_exception());
    }
}

float GameTime() {
    return static_cast<float>(Engine::Time::time());
}

}  // namespace

void UIDrag::Start() {
    _defaultScale = transform()->localScale();
    _pressedScale = _defaultScale * 1.1f;
}

void UIDrag::ResetState() {
    _touchs.clear();
    _dragStart = _dragReported = _scaleStart = false;
    _scaleTime = _dragPressTime = 0;
    _scaleMagnitude = kNoMagnitude;
    _dragStartPosition = _dragLastPosition = Vector2(kNotTracking, kNotTracking);
}

bool UIDrag::TouchOf(int pointerId, Vector2& position) {
    // The mouse reports a negative id: it has no touch number.
    if (pointerId < 0) return false;
    const int count = Engine::Input::touchCount();
    // The pointer id serves as an index into the current touches, so id 1 needs at least two of
    // them.
    if (count < 1 || count < pointerId + 1) return false;
    position = Engine::Input::GetTouch(pointerId).position;
    return true;
}

void UIDrag::Update() {
    if (_touchs.size() == 1) {
        if (OnDragHandler.Valid()) {
            Vector2 position = _dragLastPosition;
            // On failure TouchOf leaves position alone, so with neither a touch nor the mouse
            // button held the last position is passed on.
            if (!TouchOf(_touchs.front(), position) && Engine::Input::GetMouseButton(0))
                position = Engine::Input::mousePosition();
            OnDrag(position);
        }
    } else {
        OnDragEnd();
    }
    if (OnScaleHandler.Valid()) {
        if (_touchs.size() == 2) {
            Vector2 positions[2];
            int found = 0;
            for (int id : _touchs)
                if (found < 2 && TouchOf(id, positions[found])) ++found;
            if (found >= 2)
                OnScale(Engine::Mathf::RoundToInt(Vector2::Distance(positions[0], positions[1])));
            else
                OnScaleEnd();
        } else if (const float wheel = Engine::Input::mouseScrollDelta().y; wheel != 0) {
            // A wheel step is measured from 0, which skips the first-sample rule: a wheel value of
            // 1 becomes 10 and is reported as 0 - 10 = -10. The next frame without wheel or pinch
            // ends the scale.
            _scaleMagnitude = 0;
            OnScale(Engine::Mathf::RoundToInt(wheel * 10));
        } else {
            OnScaleEnd();
        }
    }
    StepPressScale();
}

void UIDrag::StepPressScale() {
    if (!PressScale || !_pressScaleStarted) return;
    _scaleTime += static_cast<float>(Engine::Time::deltaTime());
    // A blend lasts 0.06 s, and the clamp stops a long frame from overshooting. With a default
    // scale of 1, 0.03 s after a press gives 1.05.
    const float t = Engine::Mathf::Clamp01(_scaleTime / 0.06f);
    Engine::Vector3 scale, target;
    if (!_touchs.empty()) {
        scale = _defaultScale + (_pressedScale - _defaultScale) * t;
        target = _pressedScale;
    } else {
        scale = _pressedScale + (_defaultScale - _pressedScale) * t;
        target = _defaultScale;
    }
    transform()->SetLocalScale(scale);
    if ((scale - target).sqrMagnitude() < 8 * std::numeric_limits<float>::denorm_min())
        _pressScaleStarted = false;
}

void UIDrag::OnDrag(Vector2 touchPosition) {
    if (!OnDragHandler.Valid()) return;
    if (_dragStartPosition.x == kNotTracking && _dragStartPosition.y == kNotTracking) {
        _dragStart = false;
        _dragPressTime = GameTime();
        _dragStartPosition = _dragLastPosition = touchPosition;
        return;
    }
    // PressThreshold 0 keeps the distance rule in force for the whole hold. Otherwise, once the
    // hold has lasted that long, early turns false and a drag starts even without movement.
    const bool early = PressThreshold == 0 || GameTime() - _dragPressTime < PressThreshold;
    if ((_dragStart || early) && touchPosition == _dragLastPosition) return;
    const Vector2 movement = touchPosition - _dragLastPosition;
    // _dragLastPosition stays put here, so small moves add up: with a threshold of 10, a move of 6
    // is held back, and reaching 12 from the same point is reported as 12.
    if (!_dragStart && early && movement.magnitude() < DragThreshold) return;
    _dragStart = _dragReported = true;
    _dragLastPosition = touchPosition;
    CallLogged(OnDragHandler, true, _dragStartPosition, movement, this);
}

void UIDrag::OnDragEnd() {
    // The state resets without a drag handler too: a pinch or the wheel marks the drag as
    // started so that its click is dropped, and that mark must not outlive the gesture. The end
    // is reported once per reported drag, not for a pinch or a wheel step.
    _dragPressTime = 0;
    _dragStartPosition = _dragLastPosition = Vector2(kNotTracking, kNotTracking);
    _dragStart = false;
    if (!_dragReported) return;
    _dragReported = false;
    if (OnDragHandler.Valid()) CallLogged(OnDragHandler, false, Vector2::zero, Vector2::zero, this);
}

void UIDrag::OnScale(int32_t touchMagnitude) {
    if (!OnScaleHandler.Valid()) return;
    if (_scaleMagnitude == kNoMagnitude) {
        _scaleStart = false;
        _scaleMagnitude = touchMagnitude;
        return;
    }
    if (touchMagnitude == _scaleMagnitude) return;
    // Old minus new: fingers spreading from 200 to 230 give -30, and closing them gives a positive
    // value.
    const int32_t delta = _scaleMagnitude - touchMagnitude;
    // _dragReported stays as it is, so OnDragEnd can clear this mark without telling the drag
    // handler.
    _dragStart = _scaleStart = true;
    _scaleMagnitude = touchMagnitude;
    CallLogged(OnScaleHandler, delta, this);
}

void UIDrag::OnScaleEnd() {
    if (!OnScaleHandler.Valid()) return;
    _scaleMagnitude = kNoMagnitude;
    if (!_scaleStart) return;
    _scaleStart = false;
    // A delta of 0 tells the script that the gesture is over; OnScale returns early on equal
    // magnitudes and so does not send 0 itself.
    CallLogged(OnScaleHandler, 0, this);
}

void UIDrag::OnPointerDown(Engine::PointerEventData& eventData) {
    // A repeated down must not add the id twice, or one finger would count as a pinch.
    if (std::find(_touchs.begin(), _touchs.end(), eventData.pointerId) == _touchs.end())
        _touchs.push_back(eventData.pointerId);
    _pressScaleStarted = true;
    _scaleTime = 0;
    if (OnPointerDownHandler.Valid()) CallLogged(OnPointerDownHandler, eventData.position, this);
}

void UIDrag::OnPointerUp(Engine::PointerEventData& eventData) {
    std::erase(_touchs, eventData.pointerId);
    _pressScaleStarted = true;
    _scaleTime = 0;
    if (OnPointerUpHandler.Valid()) CallLogged(OnPointerUpHandler, eventData.position, this);
}

void UIDrag::OnPointerClick(Engine::PointerEventData& eventData) {
    // _dragStart is cleared in a later Update, so it still holds for a click that arrives before
    // that.
    if (OnClickHandler.Valid() && !_dragStart && !_scaleStart)
        CallLogged(OnClickHandler, eventData.position, this);
}

}  // namespace Kestrune::UI
