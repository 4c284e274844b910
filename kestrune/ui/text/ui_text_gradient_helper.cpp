/*
 * Copies one of the authored gradients into the UIText found on the same object.
 */
#include "kestrune/ui/text/ui_text_gradient_helper.h"

#include "engine/core/game_object.h"

namespace Kestrune::UI {

UIText* UITextGradientHelper::text() {
    // A failed lookup is not remembered, so a UIText added later is found by the next call.
    if (!_text) _text = gameObject()->GetComponent<UIText>();
    return _text.Get();
}

void UITextGradientHelper::SwitchGradient(int index) {
    if (index < 0 || index >= static_cast<int>(vertexGradients.size())) return;
    UIText* t = text();
    if (!t) return;
    t->colorGradient = vertexGradients[static_cast<size_t>(index)];
    t->SetVerticesDirty();
}

}  // namespace Kestrune::UI
