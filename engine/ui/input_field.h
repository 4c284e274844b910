#pragma once
// InputField: an editable single text. A click focuses it; while focused, typed text (from
// the headless keyboard: Type and Backspace) edits it; losing the selection or a submit ends
// the edit. characterLimit counts characters (0: no limit).
#include <string>
#include <string_view>

#include "engine/core/event.h"
#include "engine/ui/widget_event.h"
#include "engine/core/ref.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"

namespace Engine {

class TypeRegistry;

class InputField : public Selectable, public IPointerClickHandler, public ISubmitHandler {
public:
    Ref<Text> textComponent;  // shows the text
    Ref<Graphic> placeholder;  // shown while the text is empty
    int characterLimit = 0;
    WidgetEvent<const std::string&> onValueChanged;
    WidgetEvent<const std::string&> onEndEdit;

    const std::string& text() const { return text_; }
    void SetText(std::string value) { Set(std::move(value), true); }
    void SetTextWithoutNotify(std::string value) { Set(std::move(value), false); }

    bool isFocused() const { return focused_; }
    void ActivateInputField();
    // Ends the edit: onEndEdit with the text when it was focused.
    void DeactivateInputField();
    // Keyboard input while focused; ignored otherwise.
    void Type(std::string_view characters);
    void Backspace();

    void OnPointerClick(PointerEventData& eventData) override;
    void OnSubmit(BaseEventData& eventData) override;
    void OnDeselect(BaseEventData& eventData) override;
    void OnEnable() override { UpdateLabel(); }
    void OnDisable() override;

private:
    friend void RegisterUiTypes(TypeRegistry&);
    void Set(std::string value, bool notify);
    void UpdateLabel();
    std::string text_;
    bool focused_ = false;
};

}  // namespace Engine
