/*
 * Drives a vertical scroll rect with simulated pointer input and checks where its content ends up.
 * The first fixture looks at positions directly after an event, in world corners, and records the
 * values reported to the listener. The second steps the runtime frame by frame to observe what
 * happens over time: inertia, the elastic spring and the speed kept after a release. In both, the
 * content is 200 longer than the viewport, and that difference is the whole scroll range.
 */
#include "engine/ui/scroll_rect.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tests/engine/ui/ui_test_support.h"

namespace Engine::UiTests {
namespace {

// A 100 x 100 viewport at (100, 100) showing the top of a 100 x 300 content.
class ScrollRectTest : public UiFixture {
protected:
    // The content's bottom edge starts at 100 - 200 = -100 on the screen and may rise to 100,
    // where it meets the viewport's bottom. The normalized position runs the other way, from 1 at
    // the top of the content to 0 at its end.
    ScrollRectTest() {
        GameObject* view = Box("View", nullptr, Rect(100, 100, 100, 100));
        scroll = view->AddComponent<ScrollRect>();
        scroll->horizontal = false;
        GameObject* c = Box("Content", view->transform(), Rect(0, -200, 100, 300));
        scroll->content = c->GetComponent<RectTransform>();
        // The callback captures this, so it relies on the fixture outliving the events the scroll
        // rect sends.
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
    // The first step only begins the drag, so 30 of the 40 pixels move the content, from -100 to
    // -70. The normalized value is (100 + 70) / 200 = 0.85.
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
    // Half of the 200 range lifts the bottom edge from -100 to 0.
    EXPECT_FLOAT_EQ(ContentBottom(), 0);
    scroll->scrollSensitivity = 10;
    events->Scroll(Vector2(150, 150), Vector2(0, 1));  // wheel up: content moves down
    // One wheel notch times the sensitivity of 10 moves the content by 10.
    EXPECT_FLOAT_EQ(ContentBottom(), -10);
    // Values outside 0 to 1 are clamped.
    scroll->SetNormalizedPosition(Vector2(0, 7));
    EXPECT_FLOAT_EQ(scroll->normalizedPosition().y, 1);
}

}  // namespace
}  // namespace Engine::UiTests

namespace Engine::UiTests {
namespace {

// The same 100 x 100 viewport and 100 x 300 content, driven frame by frame.
class ScrollMotionTest : public UiFixture {
protected:
    // Here the content's own anchoredPosition.y is read: -200 shows the top of the content and 0
    // its end.
    ScrollMotionTest() {
        GameObject* view = Box("View", nullptr, Rect(100, 100, 100, 100));
        scroll = view->AddComponent<ScrollRect>();
        scroll->horizontal = false;
        GameObject* c = Box("Content", view->transform(), Rect(0, -200, 100, 300));
        content = c->GetComponent<RectTransform>();
        scroll->content = content;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) runtime.Step();
    }
    ScrollRect* scroll = nullptr;
    RectTransform* content = nullptr;
};

TEST_F(ScrollMotionTest, InertiaGlidesAndSlowsDown) {
    scroll->movementType = ScrollRect::MovementType::Clamped;
    content->anchoredPosition.y = -100;  // in the middle of the range -200 .. 0
    scroll->velocity = Vector2(0, 60);
    Frames(1);
    const float first = content->anchoredPosition.y + 100;
    // The velocity is damped before it moves the content: 60 units per second for 1/60 second,
    // times 0.135 to the power 1/60, is about 0.967.
    EXPECT_NEAR(first, 60.0f / 60 * std::pow(0.135f, 1 / 60.0f), 1e-3);
    EXPECT_LT(scroll->velocity.y, 60);
    // Damping leaves 0.135 of the speed after each second, so 60 drops below 1 after about two
    // seconds, well within these 600 frames.
    Frames(600);  // stops: below 1 unit per second the glide ends
    EXPECT_EQ(scroll->velocity.y, 0);
    EXPECT_LE(content->anchoredPosition.y, 0);  // clamped at the top end
    scroll->inertia = false;
    scroll->velocity = Vector2(0, 60);
    Frames(1);
    // Without inertia the next frame clears the velocity instead of gliding on.
    EXPECT_EQ(scroll->velocity.y, 0);
}

TEST_F(ScrollMotionTest, ElasticContentIsPulledPastTheEndAndSpringsBack) {
    scroll->movementType = ScrollRect::MovementType::Elastic;
    scroll->elasticity = 0.1f;
    events->PointerMove(Vector2(150, 150));
    events->PointerDown(Vector2(150, 150));
    events->PointerMove(Vector2(150, 140));           // begins the drag
    events->PointerMove(Vector2(150, 140 - 100));     // 100 past the bottom end of the range
    const float pulled = content->anchoredPosition.y + 200;  // below -200 by the rubber delta
    EXPECT_LT(pulled, 0);
    EXPECT_GT(pulled, -100);
    // The pull follows a curve that flattens out and stays below the viewport size: 100 too far in
    // a view of 100 gives (1 - 1 / 1.55) * 100, about 35.5.
    EXPECT_NEAR(pulled, -(1 - 1 / (100 * 0.55f / 100 + 1)) * 100, 1e-3);
    events->PointerUp(Vector2(150, 40));
    // The spring works only after the release and needs frames to run; two seconds bring the
    // content to within half a unit of the end.
    Frames(120);
    EXPECT_NEAR(content->anchoredPosition.y, -200, 0.5f);
}

TEST_F(ScrollMotionTest, ClampedAndUnrestrictedDrags) {
    struct Case {
        ScrollRect::MovementType type;
        float expected;
    } cases[] = {{ScrollRect::MovementType::Clamped, -200}, {ScrollRect::MovementType::Unrestricted, -282.5f}};
    for (const Case& c : cases) {
        // Each case starts from the top again, because the one before may have left the content
        // elsewhere.
        content->anchoredPosition.y = -200;
        scroll->movementType = c.type;
        // The drag goes 110 down in four steps of 27.5 and the first step only begins it, which
        // leaves 82.5.
        events->Drag(Vector2(150, 150), Vector2(150, 40));  // 82.5 down once the drag began
        EXPECT_FLOAT_EQ(content->anchoredPosition.y, c.expected) << static_cast<int>(c.type);
        // Drops the speed gained in the drag so that it does not carry into the next case.
        scroll->StopMovement();
    }
}

TEST_F(ScrollMotionTest, DragVelocityCarriesOnAfterRelease) {
    scroll->movementType = ScrollRect::MovementType::Clamped;
    content->anchoredPosition.y = -200;
    events->PointerMove(Vector2(150, 100));
    events->PointerDown(Vector2(150, 100));
    for (int i = 1; i <= 6; ++i) {
        events->PointerMove(Vector2(150, 100 + 10.0f * i));
        // Speed is distance over time, so a frame has to pass between the moves for a velocity to
        // build up.
        Frames(1);
    }
    events->PointerUp(Vector2(150, 160));
    // The drag has moved the content about 50 up from -200, which leaves room to glide before the
    // end of the range.
    const float released = content->anchoredPosition.y;
    EXPECT_GT(scroll->velocity.y, 0);
    Frames(5);
    EXPECT_GT(content->anchoredPosition.y, released);
}

TEST_F(ScrollMotionTest, NormalisedPositionPerAxis) {
    scroll->SetVerticalNormalizedPosition(0.25f);
    // A quarter of the way from 0 to -200.
    EXPECT_FLOAT_EQ(content->anchoredPosition.y, -50);
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 0.25f);
    EXPECT_FLOAT_EQ(scroll->horizontalNormalizedPosition(), 0);  // cannot move sideways
}

}  // namespace
}  // namespace Engine::UiTests
