/*
 * Checks that the chosen screen size is 720 lines high with the width scaled in proportion, for
 * several device sizes, and that applying it switches to full screen.
 */
#include "kestrune/integration/startup/calculate_screen.h"

#include <gtest/gtest.h>

#include "engine/core/application.h"
#include "engine/core/runtime.h"
#include "engine/core/screen.h"

namespace Kestrune::Tests {
namespace {

TEST(CalculateScreen, WidthForA720LineResolution) {
    Engine::Runtime runtime;
    struct Case {
        int width, height, expected;
    };
    // The width is width * 720 / height with the fraction dropped: 2400 * 720 / 1080 = 1600, while
    // 1000 * 720 / 999 = 720.7 gives 720.
    const Case cases[] = {{2400, 1080, 1600}, {1920, 1080, 1280}, {1280, 720, 1280}, {1000, 999, 720}};
    for (const Case& c : cases) {
        ASSERT_TRUE(Engine::Screen::SetResolution(c.width, c.height, false));
        EXPECT_EQ(CalculateScreen::GetResolution(), std::make_pair(c.expected, 720)) << c.width << "x" << c.height;
    }
    // This works from the last case, 1000x999, hence the 720 below. That size was set windowed, so
    // full screen can only come from this call.
    CalculateScreen::UpdateResolution();
    EXPECT_EQ(Engine::Screen::width(), 720);
    EXPECT_TRUE(Engine::Screen::fullScreen());
    FPSControl::SetFrameRate(FPSControl::GetDefaultFrameRate());
    EXPECT_EQ(Engine::Application::targetFrameRate(), 30);
}

}  // namespace
}  // namespace Kestrune::Tests
