#pragma once
// UIEvent: the event component of a clickable or selectable element. Each toolkit event is
// stored in EventData and delivered to the listeners of its trigger; a click first plays the
// element's click sound. Press, release and click can be passed on to the element beneath.
// A short press-scale animation runs when PressScale is on (a tween in game time, so an idle
// element costs nothing per frame).
#include <memory>
#include <string>

#include "engine/math/vector3.h"
#include "engine/tween/tween.h"
#include "engine/ui/event_interfaces.h"
#include "kestrune/core/base/persistent_event.h"
#include "kestrune/ui/events/ui_lua_event.h"
#include "kestrune/ui/events/ui_utility.h"

namespace Engine {
class TypeRegistry;
}

namespace Kestrune::UI {

class UIEvent : public UILuaEvent,
                public Engine::ICancelHandler,
                public Engine::IDeselectHandler,
                public Engine::IDropHandler,
                public Engine::IInitializePotentialDragHandler,
                public Engine::IMoveHandler,
                public Engine::IPointerClickHandler,
                public Engine::IPointerDownHandler,
                public Engine::IPointerEnterHandler,
                public Engine::IPointerExitHandler,
                public Engine::IPointerUpHandler,
                public Engine::IScrollHandler,
                public Engine::ISelectHandler,
                public Engine::ISubmitHandler,
                public Engine::IUpdateSelectedHandler {
public:
    bool PressScale = false;
    std::string ClickAudioKey;
    PersistentEvent OnPointerDownEvent;
    PersistentEvent OnPointerUpEvent;
    PersistentEvent OnHighlightOnEvent;
    PersistentEvent OnHighlightOffEvent;
    PersistentEvent OnInteractiveOnEvent;
    PersistentEvent OnInteractiveOffEvent;

    // Writing fires the on or off list, also when the value does not change. The flag does not
    // stop events from being delivered.
    bool Interactive() const { return _interactive; }
    void SetInteractive(bool value);
    bool Highlight() const { return _highlight; }
    void SetHighlight(bool value);
    bool ClickPassEvent() const { return _clickPassEvent; }
    void SetClickPassEvent(bool value) { _clickPassEvent = value; }

    // Plays ClickAudioKey through KesUI when it is not empty.
    void PlayAudio();
    // For authored end-of-edit events: EventData none, then the Submit listeners.
    void OnEndEdit();

    // The handlers as scripts call them, simulating the event: `eventData` may be none (EventData
    // then reads none). Passing a press, release or click on needs the data (its current hit):
    // without it, with ClickPassEvent on, they throw std::invalid_argument before anything runs.
    void SimulatePointer(UIEventTrigger trigger, const std::shared_ptr<Engine::PointerEventData>& eventData);
    void SimulateBase(UIEventTrigger trigger, const std::shared_ptr<Engine::BaseEventData>& eventData);
    void SimulateMove(const std::shared_ptr<Engine::AxisEventData>& eventData);

    virtual void OnCancel(Engine::BaseEventData& eventData) override;
    virtual void OnDeselect(Engine::BaseEventData& eventData) override;
    virtual void OnDrop(Engine::PointerEventData& eventData) override;
    virtual void OnInitializePotentialDrag(Engine::PointerEventData& eventData) override;
    virtual void OnMove(Engine::AxisEventData& eventData) override;
    virtual void OnPointerClick(Engine::PointerEventData& eventData) override;
    virtual void OnPointerDown(Engine::PointerEventData& eventData) override;
    virtual void OnPointerEnter(Engine::PointerEventData& eventData) override;
    virtual void OnPointerExit(Engine::PointerEventData& eventData) override;
    virtual void OnPointerUp(Engine::PointerEventData& eventData) override;
    virtual void OnScroll(Engine::PointerEventData& eventData) override;
    virtual void OnSelect(Engine::BaseEventData& eventData) override;
    virtual void OnSubmit(Engine::BaseEventData& eventData) override;
    virtual void OnUpdateSelected(Engine::BaseEventData& eventData) override;

    void Start() override;
    void OnDisable() override;

private:
    friend void RegisterUiEventsTypes(Engine::TypeRegistry&);
    void Deliver(Engine::BaseEventData* eventData, UIEventTrigger trigger);
    void PointerDown(Engine::PointerEventData* eventData);
    void PointerUp(Engine::PointerEventData* eventData);
    void PointerClick(Engine::PointerEventData* eventData);
    void StartScale(bool pressed);

    bool _interactive = true;
    bool _highlight = false;
    bool _clickPassEvent = false;
    Engine::Transform* _cachedTransform = nullptr;
    Engine::Vector3 _defaultScale{1, 1, 1};
    Engine::Vector3 _pressedScale{1.1f, 1.1f, 1.1f};
    float _scaleTime = 0;
    bool _pressScaleStarted = false;
    bool _pressed = false;
    // The running press-scale animation: a tween, so an idle element has no per-frame step.
    Engine::TweenPtr _scaleTween;
};

}  // namespace Kestrune::UI
