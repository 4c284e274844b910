/*
 * Applies authored colours, vectors and sprites, chosen by index, to a graphic, rectangle or
 * image. Each setter does nothing when its target is missing or being destroyed; those that take
 * an index also ignore one out of range.
 */
#include "kestrune/ui/widgets/ui_easy_command.h"

namespace Kestrune::UI {

namespace {
// An object already asked to be destroyed can still have a pointer, so a null test alone is not
// enough.
bool Alive(const Engine::Object* o) {
    return o && !o->IsDestroyRequested();
}
}  // namespace

void UIEasyCommand::SetColor(Engine::Graphic* graphic, int index) {
    if (!Alive(graphic) || index < 0 || index >= static_cast<int>(_Colors.size())) return;
    graphic->color = _Colors[index].ToColor();
}

void UIEasyCommand::SetAlpha(Engine::Graphic* graphic, float alpha) {
    if (Alive(graphic)) graphic->color.a = alpha;
}

// A non-null result also vouches for _RectTransform, so the setters below use it without another
// check.
const Engine::Vector2* UIEasyCommand::VectorAt(int index) const {
    if (!Alive(_RectTransform.Get())) return nullptr;
    return index >= 0 && index < static_cast<int>(_Vector2.size()) ? &_Vector2[index] : nullptr;
}

void UIEasyCommand::SetAnchoredPosition(int index) {
    if (const Engine::Vector2* v = VectorAt(index)) _RectTransform->anchoredPosition = *v;
}
void UIEasyCommand::SetPivot(int index) {
    if (const Engine::Vector2* v = VectorAt(index)) _RectTransform->pivot = *v;
}
void UIEasyCommand::SetOffsetMax(int index) {
    if (const Engine::Vector2* v = VectorAt(index)) _RectTransform->SetOffsetMax(*v);
}
void UIEasyCommand::SetOffsetMin(int index) {
    if (const Engine::Vector2* v = VectorAt(index)) _RectTransform->SetOffsetMin(*v);
}
void UIEasyCommand::SetSize(int index) {
    // sizeDelta is relative to the span between the anchors, so the vector is the size itself only
    // where the anchors coincide.
    if (const Engine::Vector2* v = VectorAt(index)) _RectTransform->sizeDelta = *v;
}

void UIEasyCommand::SetImageSprite(int index) {
    UIImage* image = _Image.Get();
    if (!Alive(image) || index < 0 || index >= static_cast<int>(_Sprites.size())) return;
    image->sprite = _Sprites[index];
}

}  // namespace Kestrune::UI
