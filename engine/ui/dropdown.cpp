/*
 * Keeps a selected index within the option list and builds the popup from UI objects on demand.
 * Show creates a blocker and a list; a click on an item passes through OnSelectItem, which closes
 * both and then sets the value. Value changes go through Set, the one place that raises
 * onValueChanged, while edits to the options adjust the index silently. The popup is held through
 * refs, and a live list_ is what counts as expanded.
 */
#include "engine/ui/dropdown.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/transform.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic_raycaster.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_object.h"

namespace Engine {

// With three options, 7 becomes 2 and -5 becomes -1. With no options both bounds are -1, so the
// result is -1.
int Dropdown::Clamp(int v) const { return std::clamp(v, -1, static_cast<int>(options_.size()) - 1); }

void Dropdown::Set(int v, bool notify) {
    const int next = Clamp(v);
    // Setting the current value again neither refreshes the caption nor raises the event.
    if (next == value_) return;
    value_ = next;
    RefreshShownValue();
    if (notify) onValueChanged.Invoke(value_);
}

std::string Dropdown::selectedText() const {
    // The range check matters because value_ starts at 0 while options_ is still empty.
    return value_ >= 0 && value_ < static_cast<int>(options_.size()) ? options_[value_].text : std::string();
}

void Dropdown::RefreshShownValue() {
    if (Text* caption = captionText.Get()) caption->SetText(selectedText());
}

void Dropdown::SetOptions(std::vector<OptionData> options) {
    options_ = std::move(options);
    value_ = Clamp(value_);
    RefreshShownValue();
}

void Dropdown::AddOptions(const std::vector<std::string>& texts) {
    // Adding cannot push the index out of range, so no clamp is needed. After ClearOptions the
    // index stays at -1 until something sets it.
    for (const std::string& t : texts) options_.push_back(OptionData{t});
    RefreshShownValue();
}

void Dropdown::AddOptions(const std::vector<OptionData>& options) {
    options_.insert(options_.end(), options.begin(), options.end());
    RefreshShownValue();
}

void Dropdown::ClearOptions() {
    options_.clear();
    value_ = Clamp(value_);
    RefreshShownValue();
}

void Dropdown::Show() {
    if (!isActiveAndEnabled() || !IsInteractable() || IsExpanded()) return;
    RectTransform* own = gameObject()->GetComponent<RectTransform>();
    Canvas* canvas = gameObject()->GetComponentInParent<Canvas>();
    if (!own || !canvas) return;
    Canvas* root = canvas->rootCanvas();

    // Blocker: covers the root canvas just below the list; a click on it closes the list.
    GameObject* blocker = CreateUIObject("Blocker", root->transform());
    auto* brt = blocker->GetComponent<RectTransform>();
    // Anchors at opposite corners with no extra size stretch the blocker over the whole root
    // canvas.
    brt->anchorMin = Vector2::zero, brt->anchorMax = Vector2::one, brt->sizeDelta = Vector2::zero;
    auto* bc = blocker->AddComponent<Canvas>();
    bc->overrideSorting = true;
    bc->sortingLayerID = canvas->rootCanvas()->sortingLayerID;
    // One below the list's 30000, so items stay above the blocker.
    bc->sortingOrder = kListSortingOrder - 1;
    blocker->AddComponent<GraphicRaycaster>();
    blocker->AddComponent<Image>()->color = Color(0, 0, 0, 0);
    // The handler holds a ref and looks the dropdown up at click time, so it does nothing if the
    // dropdown is gone.
    Ref<Dropdown> self(this);
    blocker->AddComponent<Button>()->onClick.Add([self] {
        if (Dropdown* d = self.Get()) d->Hide();
    });
    blocker_ = blocker;

    // The list, below the dropdown, one item per option from the top.
    GameObject* list = CreateUIObject("Dropdown List", transform());
    auto* lrt = list->GetComponent<RectTransform>();
    // Anchored to the bottom edge with the pivot at its own top, the list hangs downward at the
    // dropdown's width. Three items of height 20 make it 60 high.
    lrt->anchorMin = Vector2(0, 0), lrt->anchorMax = Vector2(1, 0), lrt->pivot = Vector2(0.5f, 1);
    lrt->sizeDelta = Vector2(0, itemHeight * static_cast<float>(options_.size()));
    auto* lc = list->AddComponent<Canvas>();
    lc->overrideSorting = true;
    lc->sortingLayerID = bc->sortingLayerID;
    lc->sortingOrder = kListSortingOrder;
    list->AddComponent<GraphicRaycaster>();
    list->AddComponent<Image>();
    for (size_t i = 0; i < options_.size(); ++i) {
        GameObject* item = CreateUIObject("Item " + std::to_string(i) + ": " + options_[i].text, list->transform());
        auto* irt = item->GetComponent<RectTransform>();
        irt->anchorMin = Vector2(0, 1), irt->anchorMax = Vector2(1, 1), irt->pivot = Vector2(0.5f, 1);
        irt->sizeDelta = Vector2(0, itemHeight);
        // Measured down from the list's top edge: at height 20, item 2 sits at -40.
        irt->anchoredPosition = Vector2(0, -itemHeight * static_cast<float>(i));
        item->AddComponent<Image>();
        auto* di = item->AddComponent<DropdownItem>();
        di->owner = this;
        di->index = static_cast<int>(i);
        GameObject* label = CreateUIObject("Item Label", item->transform());
        auto* lrt2 = label->GetComponent<RectTransform>();
        lrt2->anchorMin = Vector2::zero, lrt2->anchorMax = Vector2::one, lrt2->sizeDelta = Vector2::zero;
        auto* text = label->AddComponent<Text>();
        // Keeps the label from taking the pointer hit meant for the item behind it.
        text->raycastTarget = false;
        text->SetText(options_[i].text);
    }
    list_ = list;
}

// Can be called while closed. Clearing the refs makes IsExpanded false at once, whenever Destroy
// takes effect.
void Dropdown::Hide() {
    if (GameObject* l = list_.Get()) Destroy(l);
    if (GameObject* b = blocker_.Get()) Destroy(b);
    list_ = nullptr;
    blocker_ = nullptr;
}

// Closing first means onValueChanged listeners see a collapsed dropdown and may reopen it. Picking
// the current option just closes the list.
void Dropdown::OnSelectItem(int index) {
    Hide();
    SetValue(index);
}

void Dropdown::OnPointerClick(PointerEventData& eventData) {
    if (eventData.button == InputButton::Left) Show();
}

void Dropdown::OnSubmit(BaseEventData&) { Show(); }
void Dropdown::OnCancel(BaseEventData&) { Hide(); }

void Dropdown::OnDisable() {
    // The blocker is parented to the root canvas, not to this object, so it would stay behind and
    // cover the UI if it were not removed here.
    Hide();
    Selectable::OnDisable();
}

void DropdownItem::OnPointerClick(PointerEventData& eventData) {
    if (eventData.button != InputButton::Left) return;
    if (Dropdown* d = owner.Get()) d->OnSelectItem(index);
}

}  // namespace Engine
