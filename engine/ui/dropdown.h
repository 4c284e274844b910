#pragma once
// Dropdown: a list of text options with a selected index (-1 for none). A click opens the
// list: a child "Dropdown List" on its own canvas above everything, one item per option, and a
// full-screen "Blocker" beneath it; clicking an item selects it, clicking the blocker closes.
#include <string>
#include <vector>

#include "engine/core/event.h"
#include "engine/ui/widget_event.h"
#include "engine/core/ref.h"
#include "engine/ui/selectable.h"
#include "engine/ui/sprite.h"
#include "engine/ui/text.h"

namespace Engine {

class TypeRegistry;

struct OptionData {
    std::string text;
    Ref<Sprite> image;  // shown beside the text; none for a text-only option
};

class Dropdown : public Selectable, public IPointerClickHandler, public ISubmitHandler, public ICancelHandler {
public:
    static constexpr int kListSortingOrder = 30000;

    WidgetEvent<int> onValueChanged;
    Ref<Text> captionText;  // shows the selected option's text
    float itemHeight = 20;

    const std::vector<OptionData>& options() const { return options_; }
    void SetOptions(std::vector<OptionData> options);
    void AddOptions(const std::vector<std::string>& texts);
    void AddOptions(const std::vector<OptionData>& options);
    void ClearOptions();

    int value() const { return value_; }
    // Clamped to -1 .. options - 1.
    void SetValue(int v) { Set(v, true); }
    void SetValueWithoutNotify(int v) { Set(v, false); }
    // The text of the selected option; empty when none is selected.
    std::string selectedText() const;
    void RefreshShownValue();

    bool IsExpanded() const { return static_cast<bool>(list_); }
    GameObject* list() const { return list_.Get(); }
    void Show();
    void Hide();

    void OnPointerClick(PointerEventData& eventData) override;
    void OnSubmit(BaseEventData& eventData) override;
    void OnCancel(BaseEventData& eventData) override;
    void OnDisable() override;

private:
    friend void RegisterUiTypes(TypeRegistry&);
    friend class DropdownItem;
    void Set(int v, bool notify);
    void OnSelectItem(int index);
    int Clamp(int v) const;

    std::vector<OptionData> options_;
    int value_ = 0;
    Ref<GameObject> list_;
    Ref<GameObject> blocker_;
};

// One item of an open dropdown list. It takes the press itself, so the click is not claimed
// by the dropdown above it.
class DropdownItem : public Behaviour, public IPointerDownHandler, public IPointerClickHandler {
public:
    Ref<Dropdown> owner;
    int index = -1;
    void OnPointerDown(PointerEventData&) override {}
    void OnPointerClick(PointerEventData& eventData) override;
};

}  // namespace Engine
