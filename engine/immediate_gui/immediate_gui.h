#pragma once
// ImmediateGui: a minimal immediate-mode GUI for debug overlays. Each call draws one control for
// the current frame and answers at once; the controls drawn in the frame are recorded (kind,
// rectangle, text, value) so a headless run shows what was drawn. Input is a queued click: the
// first control drawn afterwards whose rectangle holds the point takes it (a button reports a
// press, a toggle flips, a slider takes the value at the point). Main thread only.
#include <span>
#include <string>
#include <string_view>

#include "engine/math/rect.h"
#include "engine/math/vector2.h"

namespace Engine {

enum class GuiControlKind { Button, Label, HorizontalSlider, VerticalSlider, Toggle };

struct GuiControl {
    GuiControlKind kind = GuiControlKind::Label;
    Rect rect;
    std::string text;
    float value = 0;  // slider value, toggle state (0 or 1), button press (0 or 1)
};

class ImmediateGui {
public:
    static bool Button(const Rect& rect, std::string_view text);
    static void Label(const Rect& rect, std::string_view text);
    // The value, or the one at a click inside the rectangle (left to right).
    static float HorizontalSlider(const Rect& rect, float value, float leftValue, float rightValue);
    // The value, or the one at a click inside the rectangle (top to bottom).
    static float VerticalSlider(const Rect& rect, float value, float topValue, float bottomValue);
    static bool Toggle(const Rect& rect, bool value, std::string_view text);

    // Queues a click at a point (GUI coordinates, y down) for the next control that holds it.
    static void Click(Vector2 point);
    // The controls drawn in the current frame, in order.
    static std::span<const GuiControl> Drawn();
    // Forgets the drawn controls and any queued click.
    static void Clear();
};

}  // namespace Engine
