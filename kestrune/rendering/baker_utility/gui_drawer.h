#pragma once
// GUI_Drawer: debug controls laid out on a grid of cells (column idX, row idY) through the
// immediate-mode GUI; DrawRect holds the cell width, height, gap and margin.
#include <string_view>

#include "engine/math/rect.h"

namespace mbk::util {

struct DrawRect {
    float m_w = 0, m_h = 0, m_gap = 0, m_margin = 0;
    constexpr DrawRect() = default;
    constexpr DrawRect(float w, float h, float gap, float margin)
        : m_w(w), m_h(h), m_gap(gap), m_margin(margin) {}
};

class GUI_Drawer {
public:
    static inline DrawRect m_def{150, 30, 10, 10};

    static Engine::Rect GetDefRect(float idX, float idY, float hScale = 1, float wScale = 1);
    static bool DrawBtn(float idX, std::string_view text, float idY = 0, float hScale = 1, float wScale = 1);
    static void DrawLabel(float idX, std::string_view text, float idY = 0, float hScale = 1,
                          float wScale = 1);
    static float DrawHSlider(float idX, float value, float leftValue, float rightValue, float idY = 0,
                             float hScale = 1, float wScale = 1);
    static float DrawVSlider(float idX, float value, float topValue, float bottomValue, float idY = 0,
                             float hScale = 1, float wScale = 1);
    static bool DrawToogle(float idX, bool value, std::string_view text, float idY = 0, float hScale = 1,
                           float wScale = 1);
};

}  // namespace mbk::util
