#pragma once
// UIEvent: the event component of a clickable or selectable element. Each toolkit event is
// stored in EventData and delivered to the listeners of its trigger; a click first plays the
// element's click sound. Press, release and click can be passed on to the element beneath.
// A short press-scale animation runs when PressScale is on.
#include <string>

#include "engine/core/event.h"
#include "engine/math/vector3.h"
#include "engine/ui/event_interfaces.h"
#include "kestrune/ui/events/ui_lua_event.h"

namespace Engine {
class TypeRegistry;
}

namespace Kestrune::UI {

struct UIUtility {
    static constexpr float PRESS_SCALE_SIZE = 1.1f;
    static constexpr float PRESS_SCALE_TIME = 0.06f;
};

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
    Engine::Event<> OnPointerDownEvent;
    Engine::Event<> OnPointerUpEvent;
    Engine::Event<> OnHighlightOnEvent;
    Engine::Event<> OnHighlightOffEvent;
    Engine::Event<> OnInteractiveOnEvent;
    Engine::Event<> OnInteractiveOffEvent;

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
    void Update() override;
    void OnDisable() override;

private:
    friend void RegisterUiEventsTypes(Engine::TypeRegistry&);
    void Deliver(Engine::BaseEventData& eventData, UIEventTrigger trigger);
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
};

}  // namespace Kestrune::UI
