/*
 * Turns grid positions into rectangles and draws immediate-mode controls in them. The Draw methods
 * all take their rectangle from GetDefRect, so a change to the shared m_def moves and resizes
 * every control drawn afterwards. No control value is kept here: the caller passes the current one
 * in and receives the result back.
 */
#include "kestrune/rendering/baker_utility/gui_drawer.h"

#include "engine/immediate_gui/immediate_gui.h"

namespace mbk::util {

// The scales stretch the size but not the spacing. With the default cell, column 1 and row 2 start
// at x = 10 + 160 = 170 and y = 10 + 80 = 90; a wScale of 2 makes the control 300 wide, reaching
// into column 2 at x = 330.
Engine::Rect GUI_Drawer::GetDefRect(float idX, float idY, float hScale, float wScale) {
    const DrawRect& d = m_def;
    return Engine::Rect(d.m_margin + (d.m_w + d.m_gap) * idX, d.m_margin + (d.m_gap + d.m_h) * idY,
                        d.m_w * wScale, d.m_h * hScale);
}

bool GUI_Drawer::DrawBtn(float idX, std::string_view text, float idY, float hScale, float wScale) {
    return Engine::ImmediateGui::Button(GetDefRect(idX, idY, hScale, wScale), text);
}

void GUI_Drawer::DrawLabel(float idX, std::string_view text, float idY, float hScale, float wScale) {
    Engine::ImmediateGui::Label(GetDefRect(idX, idY, hScale, wScale), text);
}

float GUI_Drawer::DrawHSlider(float idX, float value, float leftValue, float rightValue, float idY,
                              float hScale, float wScale) {
    return Engine::ImmediateGui::HorizontalSlider(GetDefRect(idX, idY, hScale, wScale), value, leftValue,
                                                  rightValue);
}

float GUI_Drawer::DrawVSlider(float idX, float value, float topValue, float bottomValue, float idY,
                              float hScale, float wScale) {
    return Engine::ImmediateGui::VerticalSlider(GetDefRect(idX, idY, hScale, wScale), value, topValue,
                                                bottomValue);
}

bool GUI_Drawer::DrawToogle(float idX, bool value, std::string_view text, float idY, float hScale,
                            float wScale) {
    return Engine::ImmediateGui::Toggle(GetDefRect(idX, idY, hScale, wScale), value, text);
}

}  // namespace mbk::util
