/*
 * Runs the vertical, grid and flow layout groups on small hand-built hierarchies and compares the
 * child positions with sums done by hand. Each test sets the group's fields, adds children, forces
 * a rebuild and then reads the children's RectTransforms. The rebuild has to be repeated after a
 * field changes, since the checks read what the last layout pass wrote. Preferred sizes are
 * checked too, as a fitter uses them to size the group itself.
 */
#include "engine/ui/layout_group.h"

#include <gtest/gtest.h>

#include "tests/engine/ui/ui_test_support.h"

namespace Engine::UiTests {
namespace {

class LayoutGroupTest : public UiFixture {
protected:
    // The child's top-left corner below the parent's top-left corner.
    static Vector2 TopLeft(GameObject* child) {
        // anchoredPosition is the pivot's offset from the anchor, so this steps from the pivot to
        // the left and top edges and turns y to point down. The result is measured from the
        // parent's corner only while the child's anchors sit at that corner.
        auto* rt = child->GetComponent<RectTransform>();
        return Vector2(rt->anchoredPosition.x - rt->rect().width * rt->pivot.x,
                       -(rt->anchoredPosition.y + rt->rect().height * (1 - rt->pivot.y)));
    }
    RectTransform* RT(GameObject* go) { return go->GetComponent<RectTransform>(); }
};

TEST_F(LayoutGroupTest, VerticalGroupStacksWithSpacingPaddingAndAlignment) {
    GameObject* list = Box("List", nullptr, Rect(0, 0, 200, 300), false);
    auto* group = list->AddComponent<VerticalLayoutGroup>();
    group->spacing = 5;
    // The order is left, right, top, bottom, so the content starts 10 from the left and 20 from
    // the top.
    group->padding = RectOffset{10, 0, 20, 0};
    GameObject* a = Box("A", list->transform(), Rect(0, 0, 50, 30));
    GameObject* hidden = Box("Hidden", list->transform(), Rect(0, 0, 50, 99));
    // An ignored child and, further down, an inactive one take neither height nor spacing; either
    // would push B below 55.
    hidden->AddComponent<LayoutElement>()->ignoreLayout = true;
    GameObject* b = Box("B", list->transform(), Rect(0, 0, 80, 40));
    b->AddComponent<LayoutElement>()->minHeight = 60;
    GameObject* off = Box("Off", list->transform(), Rect(0, 0, 50, 99));
    off->SetActive(false);
    group->childControlHeight = true;
    LayoutRebuilder::ForceRebuildLayoutImmediate(*RT(list));
    EXPECT_EQ(TopLeft(a), Vector2(10, 20));
    // Top padding 20, A's height 30 and spacing 5 give 55.
    EXPECT_EQ(TopLeft(b), Vector2(10, 55));
    EXPECT_EQ(RT(b)->sizeDelta.y, 60);  // the layout element's minimum height
    // Width is the left padding 10 plus the widest child, 80; height is 20 + 30 + 5 + 60.
    EXPECT_EQ(group->PreferredSize(), Vector2(90, 115));
    group->childAlignment = TextAnchor::UpperCenter;
    LayoutRebuilder::ForceRebuildLayoutImmediate(*RT(list));
    EXPECT_EQ(TopLeft(a), Vector2(10 + (190 - 50) / 2.0f, 20));
}

TEST_F(LayoutGroupTest, GridFillsRowsFromTheStartCorner) {
    GameObject* grid = Box("Grid", nullptr, Rect(0, 0, 230, 300), false);
    auto* g = grid->AddComponent<GridLayoutGroup>();
    g->cellSize = Vector2(100, 50);
    g->spacing = Vector2(10, 5);
    g->padding = RectOffset{10, 10, 0, 0};
    GameObject* c[3];
    for (int i = 0; i < 3; ++i) c[i] = Box("C", grid->transform(), Rect(0, 0, 1, 1));
    LayoutRebuilder::ForceRebuildLayoutImmediate(*RT(grid));
    // The width inside the padding is 230 - 20 = 210, exactly two cells of 100 with a gap of 10,
    // so the third child starts a second row at 50 + 5.
    EXPECT_EQ(TopLeft(c[0]), Vector2(10, 0));
    EXPECT_EQ(TopLeft(c[1]), Vector2(120, 0));
    EXPECT_EQ(TopLeft(c[2]), Vector2(10, 55));
    EXPECT_EQ(RT(c[2])->sizeDelta, Vector2(100, 50));
    EXPECT_EQ(g->PreferredSize(), Vector2(230, 105));
    g->startCorner = GridLayoutGroup::Corner::UpperRight;
    LayoutRebuilder::ForceRebuildLayoutImmediate(*RT(grid));
    // Filling now starts at the right, so the first child takes the column the second one had.
    EXPECT_EQ(TopLeft(c[0]), Vector2(120, 0));
    // No division by a zero step or count.
    g->cellSize = Vector2::zero;
    g->spacing = Vector2::zero;
    g->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
    // With no cell size and no spacing all columns fall on one point, so the second child lands at
    // the left padding.
    g->constraintCount = 0;
    LayoutRebuilder::ForceRebuildLayoutImmediate(*RT(grid));
    EXPECT_EQ(TopLeft(c[1]), Vector2(10, 0));
}

TEST_F(LayoutGroupTest, FlowWrapsAndAFitterTakesThePreferredSize) {
    GameObject* row = Box("Row", nullptr, Rect(0, 0, 100, 10), false);
    auto* flow = row->AddComponent<FlowLayoutGroup>();
    flow->SpacingX = 5;
    flow->SpacingY = 2;
    flow->padding = RectOffset{4, 4, 3, 3};
    auto* fit = row->AddComponent<ContentSizeFitter>();
    fit->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    GameObject* a = Box("A", row->transform(), Rect(0, 0, 40, 10));
    GameObject* b = Box("B", row->transform(), Rect(0, 0, 40, 20));
    GameObject* c = Box("C", row->transform(), Rect(0, 0, 30, 10));
    LayoutRebuilder::ForceRebuildLayoutImmediate(*RT(row));
    EXPECT_EQ(TopLeft(a), Vector2(4, 3));
    EXPECT_EQ(TopLeft(b), Vector2(49, 3));
    EXPECT_EQ(TopLeft(c), Vector2(4, 25));  // 40 + 5 + 40 + 5 + 30 > 92: wraps
    // The first row is as high as its tallest child, 20, and the fitter writes the sum of padding,
    // rows and row gap, 38, to the group's own height.
    EXPECT_EQ(RT(row)->sizeDelta.y, 3 + 20 + 2 + 10 + 3);
}

}  // namespace
}  // namespace Engine::UiTests
