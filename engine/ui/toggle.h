#pragma once
// Toggle: an on/off widget flipped by a click or a submit; ToggleGroup keeps at most one of its
// toggles on (exactly one unless allowSwitchOff).
#include <vector>

#include "engine/core/event.h"
#include "engine/ui/widget_event.h"
#include "engine/core/ref.h"
#include "engine/ui/selectable.h"

namespace Engine {

class ToggleGroup;
class TypeRegistry;

class Toggle : public Selectable, public IPointerClickHandler, public ISubmitHandler {
public:
    WidgetEvent<bool> onValueChanged;
    Ref<Graphic> graphic;  // the check mark: enabled while on

    bool isOn() const { return isOn_; }
    void SetIsOn(bool value) { Set(value, true); }
    void SetIsOnWithoutNotify(bool value) { Set(value, false); }
    ToggleGroup* group() const { return group_.Get(); }
    void SetGroup(ToggleGroup* group);

    void OnPointerClick(PointerEventData& eventData) override;
    void OnSubmit(BaseEventData& eventData) override;
    void OnEnable() override;
    void OnDisable() override;

protected:
    void InternalToggle();

private:
    friend void RegisterUiTypes(TypeRegistry&);
    friend class ToggleGroup;
    void Set(bool value, bool notify);
    void UpdateGraphic();
    bool isOn_ = false;
    Ref<ToggleGroup> group_;
};

class ToggleGroup : public Behaviour {
public:
    bool allowSwitchOff = false;

    bool AnyTogglesOn() const;
    // The toggles of the group that are on, in registration order.
    std::vector<Toggle*> ActiveToggles() const;
    void SetAllTogglesOff(bool notify = true);

private:
    friend class Toggle;
    void Register(Toggle* toggle);
    void Unregister(Toggle* toggle);
    void NotifyToggleOn(Toggle* toggle, bool notify);
    bool AnyOtherToggleOn(const Toggle* toggle) const;
    std::vector<Ref<Toggle>> toggles_;
};

}  // namespace Engine
