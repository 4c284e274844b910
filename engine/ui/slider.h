/*
 * Declares a control that holds one number within a range and shows it by stretching fillRect.
 * Both public value setters end in the private Set and differ only in the notify flag they pass,
 * while presses and drags arrive through the overridden pointer handlers. Two small helpers reduce
 * the direction to an axis and a reversal flag.
 */
#pragma once
// Slider: a value between minValue and maxValue (whole numbers optionally), set by code or by
// pressing and dragging along the slider's rectangle. onValueChanged reports real changes.
#include "engine/core/event.h"
#include "engine/ui/widget_event.h"
#include "engine/core/ref.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"

namespace Engine {

class TypeRegistry;

enum class SliderDirection { LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3 };

class Slider : public Selectable, public IDragHandler, public IInitializePotentialDragHandler {
public:
    WidgetEvent<float> onValueChanged;
    SliderDirection direction = SliderDirection::LeftToRight;
    Ref<RectTransform> fillRect;  // stretched from the start to the value

    float minValue() const { return minValue_; }
    float maxValue() const { return maxValue_; }
    bool wholeNumbers() const { return wholeNumbers_; }
    void SetMinValue(float v);
    void SetMaxValue(float v);
    void SetWholeNumbers(bool v);

    // Reads pass through ClampValue, so the returned number can differ from the stored value_;
    // code that needs the value as users see it must call this and not read the field.
    float value() const { return ClampValue(value_); }
    void SetValue(float v) { Set(v, true); }
    void SetValueWithoutNotify(float v) { Set(v, false); }
    float normalizedValue() const;
    void SetNormalizedValue(float v);

    void OnPointerDown(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;
    void OnInitializePotentialDrag(PointerEventData& eventData) override { eventData.useDragThreshold = false; }
    void OnEnable() override;

private:
    friend void RegisterUiTypes(TypeRegistry&);
    float ClampValue(float v) const;
    void Set(float v, bool notify);
    void UpdateDrag(const PointerEventData& eventData);
    void UpdateVisuals();
    bool Reversed() const { return direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom; }
    // Gives 0 for horizontal and 1 for vertical. Together with Reversed() it tells the four
    // directions apart: TopToBottom is axis 1 and reversed, LeftToRight is axis 0 and not
    // reversed.
    int Axis() const { return direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft ? 0 : 1; }

    float minValue_ = 0;
    float maxValue_ = 1;
    bool wholeNumbers_ = false;
    float value_ = 0;
};

}  // namespace Engine
