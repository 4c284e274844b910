/*
 * Runs an edit session on one string. A click or a submit focuses the field, and keyboard edits
 * build a new string and pass it to Set, which trims it, refreshes the label and notifies. A
 * submit, a deselection or disabling ends the session and reports the text once.
 */
#include "engine/ui/input_field.h"

namespace Engine {

namespace {

bool IsLead(char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }

// The first `limit` characters of a UTF-8 text.
void Truncate(std::string& s, int limit) {
    if (limit <= 0) return;
    int n = 0;
    // Cutting just before a lead byte keeps characters whole: limit 2 on characters of 1, 2 and 1
    // bytes leaves 3 bytes.
    for (size_t i = 0; i < s.size(); ++i)
        if (IsLead(s[i]) && n++ == limit) {
            s.resize(i);
            return;
        }
}

}  // namespace

void InputField::Set(std::string value, bool notify) {
    // Trimming comes before the comparison, so typing at the limit counts as no change and raises
    // no event.
    Truncate(value, characterLimit);
    if (value == text_) return;
    text_ = std::move(value);
    UpdateLabel();
    if (notify) onValueChanged.Invoke(text_);
}

void InputField::UpdateLabel() {
    if (Text* t = textComponent.Get()) t->SetText(text_);
    if (Graphic* p = placeholder.Get()) p->SetEnabled(text_.empty());
}

void InputField::ActivateInputField() {
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    focused_ = true;
}

void InputField::DeactivateInputField() {
    if (!focused_) return;
    // Cleared before the event, so a handler that deactivates the field again does not raise it
    // twice.
    focused_ = false;
    onEndEdit.Invoke(text_);
}

void InputField::Type(std::string_view characters) {
    if (!focused_) return;
    SetText(text_ + std::string(characters));
}

void InputField::Backspace() {
    if (!focused_ || text_.empty()) return;
    size_t i = text_.size() - 1;
    while (i > 0 && !IsLead(text_[i])) --i;
    SetText(text_.substr(0, i));
}

void InputField::OnPointerClick(PointerEventData& eventData) {
    if (eventData.button == InputButton::Left) ActivateInputField();
}

void InputField::OnSubmit(BaseEventData&) {
    if (focused_)
        DeactivateInputField();
    else
        ActivateInputField();
}

void InputField::OnDeselect(BaseEventData& eventData) {
    DeactivateInputField();
    Selectable::OnDeselect(eventData);
}

void InputField::OnDisable() {
    DeactivateInputField();
    Selectable::OnDisable();
}

}  // namespace Engine
