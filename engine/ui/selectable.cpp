/*
 * Pointer and selection events set three flags, from which the inline state queries are answered.
 * Selection is requested from the event system, and hasSelection_ is set only once OnSelect
 * arrives.
 */
#include "engine/ui/selectable.h"

#include "engine/core/game_object.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/event_system.h"

namespace Engine {

bool Selectable::IsInteractable() const { return interactable && CanvasGroup::AllowsInteraction(*gameObject()); }

void Selectable::Select() {
    if (EventSystem* es = EventSystem::current()) es->SetSelectedGameObject(gameObject());
}

void Selectable::OnPointerDown(PointerEventData& eventData) {
    if (eventData.button != InputButton::Left) return;
    if (IsInteractable() && eventData.eventSystem) eventData.eventSystem->SetSelectedGameObject(gameObject(), &eventData);
    // The press is recorded even when the widget is not interactable; only taking the selection
    // depends on that.
    isPointerDown_ = true;
}

void Selectable::OnPointerUp(PointerEventData& eventData) {
    if (eventData.button != InputButton::Left) return;
    isPointerDown_ = false;
}

void Selectable::OnPointerEnter(PointerEventData&) { isPointerInside_ = true; }
void Selectable::OnPointerExit(PointerEventData&) { isPointerInside_ = false; }
void Selectable::OnSelect(BaseEventData&) { hasSelection_ = true; }
void Selectable::OnDeselect(BaseEventData&) { hasSelection_ = false; }

void Selectable::OnDisable() {
    // Clears leftover state so that a re-enabled widget does not start out hovered, pressed or
    // selected.
    isPointerInside_ = isPointerDown_ = hasSelection_ = false;
}

}  // namespace Engine
