/*
 * Checks how anchors, pivot, position and size turn into rectangles on the screen, and how a
 * canvas scaler changes that mapping. A parameterised test lays out one child per table row in a
 * fixed parent and compares its world corners. The other tests cover the size of the root canvas,
 * the scale factor formula on its own, and the way back from screen points to local coordinates.
 */
#include "engine/ui/rect_transform.h"

#include <gtest/gtest.h>

#include "engine/core/screen.h"
#include "tests/engine/ui/ui_test_support.h"

namespace Engine::UiTests {
namespace {

struct LayoutCase {
    const char* name;
    Vector2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
    Rect expectedWorld;  // min corner and size, in screen pixels
};

// The UI fixture supplies the canvas and the parameter interface supplies one table row per run,
// so each row starts with a fresh hierarchy.
class RectLayoutTest : public UiFixture, public ::testing::WithParamInterface<LayoutCase> {};

// Parent: 400 x 200 at (100, 50) of the screen.
TEST_P(RectLayoutTest, WorldCornersFollowAnchorsAndPivot) {
    const LayoutCase& c = GetParam();
    GameObject* parent = Box("Parent", nullptr, Rect(100, 50, 400, 200), false);
    GameObject* child = CreateUIObject("Child", parent->transform());
    auto* rt = child->GetComponent<RectTransform>();
    rt->anchorMin = c.anchorMin, rt->anchorMax = c.anchorMax, rt->pivot = c.pivot;
    rt->anchoredPosition = c.anchoredPosition, rt->sizeDelta = c.sizeDelta;
    // Corners come as bottom left, top left, top right, bottom right, so 0 and 2 are opposite and
    // give the size.
    Vector3 w[4];
    rt->GetWorldCorners(w);
    EXPECT_FLOAT_EQ(w[0].x, c.expectedWorld.x);
    EXPECT_FLOAT_EQ(w[0].y, c.expectedWorld.y);
    EXPECT_FLOAT_EQ(w[2].x - w[0].x, c.expectedWorld.width);
    EXPECT_FLOAT_EQ(w[2].y - w[0].y, c.expectedWorld.height);
    EXPECT_FLOAT_EQ(w[1].x, w[0].x);  // top left above bottom left
    EXPECT_FLOAT_EQ(w[3].y, w[0].y);
}

// Size is the anchor span times the parent size plus sizeDelta, and the pivot is placed at the
// anchor plus anchoredPosition. In TopRightPivot the anchor is (500, 250), the pivot (495, 245),
// and taking off 50 x 20 gives (445, 225). A negative width of -10 still yields the smaller x
// first and a width of 10. The names become part of the test names, so they must be unique and
// without spaces.
INSTANTIATE_TEST_SUITE_P(
    Table, RectLayoutTest,
    ::testing::Values(
        LayoutCase{"CentredDefault", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 100}, {250, 100, 100, 100}},
        LayoutCase{"BottomLeftCorner", {0, 0}, {0, 0}, {0, 0}, {10, 20}, {30, 40}, {110, 70, 30, 40}},
        LayoutCase{"TopRightPivot", {1, 1}, {1, 1}, {1, 1}, {-5, -5}, {50, 20}, {445, 225, 50, 20}},
        LayoutCase{"FullStretch", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {100, 50, 400, 200}},
        LayoutCase{"StretchWithMargins", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -10}, {110, 55, 380, 190}},
        LayoutCase{"HorizontalStretchTopBar", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 30}, {100, 220, 400, 30}},
        LayoutCase{"StretchOffsetByPosition", {0.25f, 0}, {0.75f, 1}, {0, 0}, {5, 0}, {0, 0}, {205, 50, 200, 200}},
        LayoutCase{"NegativeSizeFlips", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {-10, 10}, {295, 145, 10, 10}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UiFixture, RootCanvasCoversTheScreenAtItsScale) {
    auto* rt = canvasObject->GetComponent<RectTransform>();
    EXPECT_EQ(rt->rect().size(), Vector2(1280, 720));
    auto* scaler = canvasObject->AddComponent<CanvasScaler>();
    scaler->uiScaleMode = ScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = Vector2(640, 360);
    // The screen is twice the reference in both directions, so the canvas measures half as many
    // units; the rectangle follows the scaler without a frame being run.
    EXPECT_EQ(rt->rect().size(), Vector2(640, 360));
    GameObject* child = Box("Child", nullptr, Rect(10, 10, 100, 50), false);
    Vector3 w[4];
    child->GetComponent<RectTransform>()->GetWorldCorners(w);
    EXPECT_FLOAT_EQ(w[0].x, 20);  // reference units are two pixels
    // The right edge is (10 + 100) * 2, and the top edge (10 + 50) * 2.
    EXPECT_FLOAT_EQ(w[2].x, 220);
    EXPECT_FLOAT_EQ(w[2].y, 120);
}

struct ScaleCase {
    ScaleMode mode;
    Vector2 reference;
    float match;
    int width, height;
    float expected;
};

TEST(CanvasScalerTest, ScaleFactorTable) {
    // A match of 0 uses the width ratio, 1 the height ratio, and values between blend the
    // logarithms: ratios 4 and 1 at 0.5 give 2, where a plain mean would give 2.5. A reference
    // with a zero side falls back to 1 instead of dividing by it.
    const ScaleCase cases[] = {
        {ScaleMode::ScaleWithScreenSize, {640, 360}, 0, 1280, 720, 2},
        {ScaleMode::ScaleWithScreenSize, {1280, 720}, 0, 2560, 720, 2},    // width only
        {ScaleMode::ScaleWithScreenSize, {1280, 720}, 1, 2560, 720, 1},    // height only
        {ScaleMode::ScaleWithScreenSize, {1000, 1000}, 0.5f, 4000, 1000, 2},  // log-average of 4 and 1
        {ScaleMode::ScaleWithScreenSize, {0, 720}, 0, 1280, 720, 1},       // bad reference
        {ScaleMode::ConstantPixelSize, {640, 360}, 0, 1280, 720, 1},
    };
    for (const ScaleCase& c : cases) {
        // The scaler needs no game object here, since the screen size is passed in.
        CanvasScaler scaler;
        scaler.uiScaleMode = c.mode;
        scaler.referenceResolution = c.reference;
        scaler.matchWidthOrHeight = c.match;
        EXPECT_FLOAT_EQ(scaler.ComputeScaleFactor(c.width, c.height), c.expected);
    }
}

TEST_F(UiFixture, ScreenPointToLocalIsRelativeToThePivot) {
    GameObject* box = Box("Box", nullptr, Rect(100, 100, 200, 100), false);
    auto* rt = box->GetComponent<RectTransform>();
    rt->pivot = Vector2(0.5f, 0.5f);
    // anchoredPosition places the pivot, so with a centred pivot it has to be the centre of the
    // box, (100 + 200 / 2, 100 + 100 / 2).
    rt->anchoredPosition = Vector2(200, 150);  // pivot stays where the centre was
    EXPECT_EQ(rt->ScreenPointToLocal(Vector2(200, 150)), Vector2(0, 0));
    EXPECT_EQ(rt->ScreenPointToLocal(Vector2(100, 100)), Vector2(-100, -50));
    // The far corner still counts as inside; one pixel further right does not.
    EXPECT_TRUE(rt->ContainsScreenPoint(Vector2(300, 200)));
    EXPECT_FALSE(rt->ContainsScreenPoint(Vector2(301, 200)));
    EXPECT_EQ(rt->ScreenCenter(), Vector2(200, 150));
}

}  // namespace
}  // namespace Engine::UiTests
