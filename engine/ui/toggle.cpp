/*
 * Flips a toggle on a left click or a submit and keeps its group consistent. Input passes through
 * InternalToggle to Set, which lets the group refuse a switch-off, stores the state, has the group
 * turn the others off, and only then updates the graphic and raises the event. A toggle registers
 * with its group when enabled and leaves when disabled.
 */
#include "engine/ui/toggle.h"

#include <algorithm>

namespace Engine {

void Toggle::SetGroup(ToggleGroup* group) {
    if (ToggleGroup* old = group_.Get(); old && isActiveAndEnabled()) old->Unregister(this);
    group_ = group;
    // An inactive toggle only remembers its group here; OnEnable registers it later.
    if (group && isActiveAndEnabled()) {
        group->Register(this);
        if (isOn_) group->NotifyToggleOn(this, true);
    }
}

void Toggle::Set(bool value, bool notify) {
    if (isOn_ == value) return;
    ToggleGroup* g = group_.Get();
    // A group that does not allow switching off keeps its last toggle on.
    if (g && g->isActiveAndEnabled() && isOn_ && !value && !g->allowSwitchOff && !g->AnyOtherToggleOn(this)) return;
    // Stored before the group is told, so listeners of the toggles being switched off already see
    // this one on.
    isOn_ = value;
    if (g && g->isActiveAndEnabled() && isOn_) g->NotifyToggleOn(this, notify);
    UpdateGraphic();
    if (notify) onValueChanged.Invoke(isOn_);
}

void Toggle::UpdateGraphic() {
    if (Graphic* check = graphic.Get()) check->SetEnabled(isOn_);
}

void Toggle::InternalToggle() {
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    SetIsOn(!isOn_);
}

void Toggle::OnPointerClick(PointerEventData& eventData) {
    if (eventData.button == InputButton::Left) InternalToggle();
}

void Toggle::OnSubmit(BaseEventData&) { InternalToggle(); }

void Toggle::OnEnable() {
    if (ToggleGroup* g = group_.Get()) {
        g->Register(this);
        if (isOn_) g->NotifyToggleOn(this, true);
    }
    UpdateGraphic();
}

void Toggle::OnDisable() {
    if (ToggleGroup* g = group_.Get()) g->Unregister(this);
    Selectable::OnDisable();
}

bool ToggleGroup::AnyTogglesOn() const {
    return std::any_of(toggles_.begin(), toggles_.end(), [](const Ref<Toggle>& t) { return t && t->isOn(); });
}

bool ToggleGroup::AnyOtherToggleOn(const Toggle* toggle) const {
    return std::any_of(toggles_.begin(), toggles_.end(),
                       [&](const Ref<Toggle>& t) { return t && t.Get() != toggle && t->isOn(); });
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
    std::vector<Toggle*> on;
    for (const Ref<Toggle>& t : toggles_)
        if (t && t->isOn()) on.push_back(t.Get());
    return on;
}

void ToggleGroup::SetAllTogglesOff(bool notify) {
    const bool old = allowSwitchOff;
    // Set refuses to turn off the group's last lit toggle while this flag is false, so it is
    // raised for the loop and then restored.
    allowSwitchOff = true;
    for (Toggle* t : ActiveToggles()) t->Set(false, notify);
    allowSwitchOff = old;
}

void ToggleGroup::Register(Toggle* toggle) {
    // Registering twice keeps the first entry and its place in the order.
    for (const Ref<Toggle>& t : toggles_)
        if (t.Get() == toggle) return;
    toggles_.emplace_back(toggle);
}

void ToggleGroup::Unregister(Toggle* toggle) {
    // Entries whose toggle is gone are swept out along with the one asked for.
    std::erase_if(toggles_, [&](const Ref<Toggle>& t) { return !t || t.Get() == toggle; });
}

void ToggleGroup::NotifyToggleOn(Toggle* toggle, bool notify) {
    // ActiveToggles returns a separate list, so changes to toggles_ during Set do not invalidate
    // this loop's iterators.
    for (Toggle* t : ActiveToggles())
        if (t != toggle) {
            const bool old = allowSwitchOff;
            allowSwitchOff = true;
            t->Set(false, notify);
            allowSwitchOff = old;
        }
}

}  // namespace Engine
