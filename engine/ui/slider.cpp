/*
 * Keeps a value within its range and shows it by stretching the fill rectangle's anchors. Pointer
 * input becomes a fraction of the slider's rectangle, then a value, and passes through Set, which
 * clamps, redraws and notifies.
 */
#include "engine/ui/slider.h"

#include <cmath>

#include "engine/math/mathf.h"

namespace Engine {

float Slider::ClampValue(float v) const {
    // NaN equals nothing, so without this Set would see a change on each call.
    if (std::isnan(v)) v = minValue_;
    // Accepts a range whose minimum is above its maximum.
    const float lo = std::fmin(minValue_, maxValue_), hi = std::fmax(minValue_, maxValue_);
    v = Mathf::Clamp(v, lo, hi);
    return wholeNumbers_ ? std::round(v) : v;
}

void Slider::Set(float v, bool notify) {
    const float next = ClampValue(v);
    if (value_ == next) return;
    value_ = next;
    UpdateVisuals();
    if (notify) onValueChanged.Invoke(next);
}

void Slider::SetMinValue(float v) {
    if (minValue_ == v) return;
    minValue_ = v;
    Set(value_, true);
    // Set returns early when the value is unchanged, yet the fill may still move: value 5 in 0 to
    // 10 fills 0.5, but with a minimum of -10 it fills 0.75.
    UpdateVisuals();
}

void Slider::SetMaxValue(float v) {
    if (maxValue_ == v) return;
    maxValue_ = v;
    Set(value_, true);
    UpdateVisuals();
}

void Slider::SetWholeNumbers(bool v) {
    if (wholeNumbers_ == v) return;
    wholeNumbers_ = v;
    Set(value_, true);
    UpdateVisuals();
}

float Slider::normalizedValue() const {
    if (minValue_ == maxValue_) return 0;
    return Mathf::Clamp01((value() - minValue_) / (maxValue_ - minValue_));
}

void Slider::SetNormalizedValue(float v) { SetValue(Mathf::LerpUnclamped(minValue_, maxValue_, Mathf::Clamp01(v))); }

void Slider::OnEnable() {
    value_ = ClampValue(value_);
    UpdateVisuals();
}

void Slider::UpdateVisuals() {
    RectTransform* fill = fillRect.Get();
    if (!fill) return;
    const int axis = Axis();
    const float n = normalizedValue();
    Vector2 lo = Vector2::zero, hi = Vector2::one;
    // A reversed slider fills from the far end: 0.25 spans anchors 0.75 to 1.
    if (Reversed())
        lo[axis] = 1 - n;
    else
        hi[axis] = n;
    fill->anchorMin = lo;
    fill->anchorMax = hi;
}

void Slider::UpdateDrag(const PointerEventData& eventData) {
    RectTransform* area = gameObject()->GetComponent<RectTransform>();
    if (!area) return;
    const Rect r = area->rect();
    const float size = Axis() == 0 ? r.width : r.height;
    if (size <= 0) return;
    const Vector2 local = area->ScreenPointToLocal(eventData.position);
    // Both terms are relative to the pivot. With width 200 and r.x -100, a local x of 50 gives
    // 0.75, or 0.25 when reversed.
    float t = Mathf::Clamp01(((Axis() == 0 ? local.x - r.x : local.y - r.y)) / size);
    SetNormalizedValue(Reversed() ? 1 - t : t);
}

void Slider::OnPointerDown(PointerEventData& eventData) {
    if (eventData.button != InputButton::Left || !isActiveAndEnabled() || !IsInteractable()) return;
    Selectable::OnPointerDown(eventData);
    UpdateDrag(eventData);
}

void Slider::OnDrag(PointerEventData& eventData) {
    if (eventData.button != InputButton::Left || !isActiveAndEnabled() || !IsInteractable()) return;
    UpdateDrag(eventData);
}

}  // namespace Engine
