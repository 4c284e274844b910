/*
 * Simulates clicks on immediate-mode controls and checks their return values, the recorded control
 * list and its clearing by the next frame step.
 */
#include "engine/immediate_gui/immediate_gui.h"

#include <gtest/gtest.h>

#include "engine/core/runtime.h"

namespace Engine {
namespace {

TEST(ImmediateGuiTest, RecordsTheFramesControlsAndRoutesAClickToTheControlUnderIt) {
    Runtime runtime;
    runtime.Step();
    ImmediateGui::Clear();
    ImmediateGui::Click(Vector2(15, 15));
    EXPECT_FALSE(ImmediateGui::Button(Rect(100, 100, 50, 20), "far"));
    EXPECT_TRUE(ImmediateGui::Button(Rect(10, 10, 50, 20), "near"));
    EXPECT_FALSE(ImmediateGui::Button(Rect(10, 10, 50, 20), "again"));  // the click was taken
    ImmediateGui::Click(Vector2(35, 5));
    // The click sets the value from its position along the slider: (35 - 10) / 100 of the range 0
    // to 10 is 2.5, replacing the 3 passed in.
    EXPECT_FLOAT_EQ(ImmediateGui::HorizontalSlider(Rect(10, 0, 100, 10), 3, 0, 10), 2.5f);
    ImmediateGui::Click(Vector2(1, 1));
    EXPECT_TRUE(ImmediateGui::Toggle(Rect(0, 0, 5, 5), false, "t"));
    ImmediateGui::Label(Rect(0, 0, 1, 1), "hello");
    ASSERT_EQ(ImmediateGui::Drawn().size(), 6u);
    EXPECT_EQ(ImmediateGui::Drawn()[1].text, "near");
    // A value of 1 records that this button took the click.
    EXPECT_EQ(ImmediateGui::Drawn()[1].value, 1);
    EXPECT_EQ(ImmediateGui::Drawn()[5].kind, GuiControlKind::Label);
    runtime.Step();
    EXPECT_TRUE(ImmediateGui::Drawn().empty());
}

}  // namespace
}  // namespace Engine
