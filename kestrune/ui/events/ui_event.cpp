#include "kestrune/ui/events/ui_event.h"

#include <algorithm>

#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "kestrune/ui/events/pass_event.h"
#include "kestrune/ui/root/kes_ui.h"

namespace Kestrune::UI {

using Engine::AxisEventData;
using Engine::BaseEventData;
using Engine::PointerEventData;

void UIEvent::SetInteractive(bool value) {
    _interactive = value;
    (value ? OnInteractiveOnEvent : OnInteractiveOffEvent).Invoke();
}

void UIEvent::SetHighlight(bool value) {
    _highlight = value;
    (value ? OnHighlightOnEvent : OnHighlightOffEvent).Invoke();
}

void UIEvent::PlayAudio() {
    if (!ClickAudioKey.empty()) KesUI::PlayAudio(ClickAudioKey);
}

void UIEvent::OnEndEdit() {
    StoreEventData(nullptr);
    CallEventDelegate(UIEventTrigger::Submit);
}

void UIEvent::Deliver(BaseEventData& eventData, UIEventTrigger trigger) {
    StoreEventData(&eventData);
    CallEventDelegate(trigger);
}

void UIEvent::OnPointerEnter(PointerEventData& e) { Deliver(e, UIEventTrigger::PointerEnter); }
void UIEvent::OnPointerExit(PointerEventData& e) { Deliver(e, UIEventTrigger::PointerExit); }

void UIEvent::OnPointerDown(PointerEventData& e) {
    StartScale(true);
    OnPointerDownEvent.Invoke();
    Deliver(e, UIEventTrigger::PointerDown);
    if (_clickPassEvent)
        PassEvent<Engine::IPointerDownHandler>(gameObject(), e, [&](Engine::IPointerDownHandler& h) { h.OnPointerDown(e); });
}

void UIEvent::OnPointerUp(PointerEventData& e) {
    StartScale(false);
    OnPointerUpEvent.Invoke();
    Deliver(e, UIEventTrigger::PointerUp);
    if (_clickPassEvent)
        PassEvent<Engine::IPointerUpHandler>(gameObject(), e, [&](Engine::IPointerUpHandler& h) { h.OnPointerUp(e); });
}

void UIEvent::OnPointerClick(PointerEventData& e) {
    PlayAudio();
    Deliver(e, UIEventTrigger::PointerClick);
    if (_clickPassEvent)
        PassEvent<Engine::IPointerClickHandler>(gameObject(), e,
                                                [&](Engine::IPointerClickHandler& h) { h.OnPointerClick(e); });
}

void UIEvent::OnDrop(PointerEventData& e) { Deliver(e, UIEventTrigger::Drop); }
void UIEvent::OnScroll(PointerEventData& e) { Deliver(e, UIEventTrigger::Scroll); }
void UIEvent::OnUpdateSelected(BaseEventData& e) { Deliver(e, UIEventTrigger::UpdateSelected); }
void UIEvent::OnSelect(BaseEventData& e) { Deliver(e, UIEventTrigger::Select); }
void UIEvent::OnDeselect(BaseEventData& e) { Deliver(e, UIEventTrigger::Deselect); }
void UIEvent::OnMove(AxisEventData& e) { Deliver(e, UIEventTrigger::Move); }
void UIEvent::OnInitializePotentialDrag(PointerEventData& e) { Deliver(e, UIEventTrigger::InitializePotentialDrag); }
void UIEvent::OnSubmit(BaseEventData& e) { Deliver(e, UIEventTrigger::Submit); }
void UIEvent::OnCancel(BaseEventData& e) { Deliver(e, UIEventTrigger::Cancel); }

void UIEvent::Start() {
    _cachedTransform = transform();
    _defaultScale = _cachedTransform->localScale();
    _pressedScale = _defaultScale * UIUtility::PRESS_SCALE_SIZE;
}

void UIEvent::StartScale(bool pressed) {
    _pressed = pressed;
    _scaleTime = 0;
    _pressScaleStarted = true;
}

void UIEvent::Update() {
    if (!PressScale || !_pressScaleStarted || !_cachedTransform) return;
    _scaleTime += static_cast<float>(Engine::Time::deltaTime());
    const float t = std::clamp(_scaleTime / UIUtility::PRESS_SCALE_TIME, 0.0f, 1.0f);
    const Engine::Vector3 from = _pressed ? _defaultScale : _pressedScale;
    const Engine::Vector3 to = _pressed ? _pressedScale : _defaultScale;
    _cachedTransform->SetLocalScale(Engine::Vector3::LerpUnclamped(from, to, t));
    if (t >= 1) _pressScaleStarted = false;
}

void UIEvent::OnDisable() {
    if (!PressScale) return;
    _scaleTime = 0;
    _pressScaleStarted = false;
    if (_cachedTransform) _cachedTransform->SetLocalScale(_defaultScale);
}

}  // namespace Kestrune::UI
