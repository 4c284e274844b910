#include "engine/ui/scroll_rect.h"

#include <gtest/gtest.h>

#include "tests/engine/ui/ui_test_support.h"

namespace Engine::UiTests {
namespace {

// A 100 x 100 viewport at (100, 100) showing the top of a 100 x 300 content.
class ScrollRectTest : public UiFixture {
protected:
    ScrollRectTest() {
        GameObject* view = Box("View", nullptr, Rect(100, 100, 100, 100));
        scroll = view->AddComponent<ScrollRect>();
        scroll->horizontal = false;
        GameObject* c = Box("Content", view->transform(), Rect(0, -200, 100, 300));
        scroll->content = c->GetComponent<RectTransform>();
        scroll->onValueChanged.Add([this](Vector2 v) { reported.push_back(v.y); });
    }
    float ContentBottom() {
        Vector3 w[4];
        scroll->content->GetWorldCorners(w);
        return w[0].y;
    }
    ScrollRect* scroll = nullptr;
    std::vector<float> reported;
};

TEST_F(ScrollRectTest, DragMovesTheContentWithinItsBounds) {
    EXPECT_FLOAT_EQ(scroll->normalizedPosition().y, 1);  // at the top
    // Drag up by 40 in steps of 10; the drag begins after the 10-pixel threshold.
    events->Drag(Vector2(150, 150), Vector2(150, 190));
    EXPECT_FLOAT_EQ(ContentBottom(), -70);
    EXPECT_FLOAT_EQ(scroll->normalizedPosition().y, 0.85f);
    events->Drag(Vector2(150, 150), Vector2(150, 400));  // far beyond: clamped at the bottom
    EXPECT_FLOAT_EQ(ContentBottom(), 100);
    EXPECT_FLOAT_EQ(scroll->normalizedPosition().y, 0);
    EXPECT_FLOAT_EQ(reported.back(), 0);
    events->Drag(Vector2(150, 150), Vector2(190, 150));  // horizontal is off
    EXPECT_FLOAT_EQ(ContentBottom(), 100);
}

TEST_F(ScrollRectTest, NormalizedPositionAndScrollWheel) {
    scroll->SetNormalizedPosition(Vector2(0, 0.5f));
    EXPECT_FLOAT_EQ(ContentBottom(), 0);
    scroll->scrollSensitivity = 10;
    events->Scroll(Vector2(150, 150), Vector2(0, 1));  // wheel up: content moves down
    EXPECT_FLOAT_EQ(ContentBottom(), -10);
    scroll->SetNormalizedPosition(Vector2(0, 7));
    EXPECT_FLOAT_EQ(scroll->normalizedPosition().y, 1);
}

}  // namespace
}  // namespace Engine::UiTests
