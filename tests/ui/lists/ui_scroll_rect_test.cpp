#include "kestrune/ui/widgets/ui_scroll_rect.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/transform.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_object.h"
#include "tests/integration/script_errors/app_vm.h"
#include "tests/integration/support/application_registration.h"

namespace Kestrune::UI::Tests {
namespace {

using Engine::Vector2;

// A viewport (pivot in the middle) holding a content anchored at its top left corner and an item
// template anchored there too. Scripts see `scroll`, `content` and `item`; onItemChange records
// "data:item" in `changes` and shows every item, onCenterChange records into `centers`.
class UIScrollRectTest : public ::testing::Test {
protected:
    UIScrollRectTest() {
        Testing::RegisterApplicationOnce();
        Engine::GameObject* view = Engine::CreateUIObject("Viewport");
        viewRect = view->GetComponent<Engine::RectTransform>();
        scroll = view->AddComponent<UIScrollRect>();
        scroll->viewport = viewRect;
        Engine::GameObject* c = Engine::CreateUIObject("Content", view->transform());
        content = c->GetComponent<Engine::RectTransform>();
        content->anchorMin = content->anchorMax = content->pivot = Vector2(0, 1);
        content->anchoredPosition = Vector2::zero;
        scroll->content = content;
        Engine::GameObject* i = Engine::CreateUIObject("Item", c->transform());
        item = i->GetComponent<Engine::RectTransform>();
        item->anchorMin = item->anchorMax = Vector2(0, 1);
        scroll->item = item;
        app.vm.SetGlobal("scroll", scroll);
        app.vm.SetGlobal("content", content);
        app.runtime.Step();  // the start step makes OnScroll the value-changed listener
        EXPECT_EQ(
            app.Lua(
                "changes = {} centers = {} "
                "scroll.onItemChange = function(d, i) changes[#changes + 1] = d .. ':' .. i return true end "
                "scroll.onCenterChange = function(c) centers[#centers + 1] = c end"),
            "");
    }
    // A vertical list of one column: cells of 300 x 100, 10 apart.
    void VerticalColumn(float viewHeight, bool loop) {
        viewRect->sizeDelta = Vector2(300, viewHeight);
        scroll->horizontal = false;
        scroll->loop = loop;
        scroll->constraint = UIScrollRect::Constraint::FixedColumnCount;
        scroll->constraintCount = 1;
        scroll->cellSize = Vector2(300, 100);
        scroll->spacing = Vector2(0, 10);
    }
    // A horizontal strip of 100 x 100 cells in a 300 x 100 viewport.
    void HorizontalStrip() {
        viewRect->sizeDelta = Vector2(300, 100);
        scroll->vertical = false;
        scroll->constraint = UIScrollRect::Constraint::FixedRowCount;
        scroll->constraintCount = 1;
        scroll->cellSize = Vector2(100, 100);
    }
    void ScrollTo(Vector2 position) {
        content->anchoredPosition = position;
        scroll->onValueChanged.Invoke(scroll->normalizedPosition());
    }
    Engine::RectTransform* Item(int i) { return scroll->items().at(static_cast<size_t>(i)); }

    Testing::AppVM app;
    UIScrollRect* scroll = nullptr;
    Engine::RectTransform* viewRect = nullptr;
    Engine::RectTransform* content = nullptr;
    Engine::RectTransform* item = nullptr;
};

TEST_F(UIScrollRectTest, ThePoolCoversTheViewportPlusALineWhenLooping) {
    struct Case {
        bool loop;
        int rows;
    } cases[] = {{false, 4}, {true, 5}};
    for (const Case& c : cases) {
        VerticalColumn(500, c.loop);
        EXPECT_EQ(app.Lua("created = 0 scroll.onItemCreate = function(items) created = #items end "
                          "scroll:Initialize(true, 0, 0) return created"),
                  std::to_string(c.rows));
        EXPECT_EQ(scroll->verticalCount(), c.rows);
        EXPECT_EQ(Item(0), item);  // the template is the first item
        for (int i = 0; i < c.rows; ++i) {
            EXPECT_EQ(Item(i)->anchoredPosition, Vector2(150, -50 - 110.0f * i)) << i;
            EXPECT_EQ(Item(i)->sizeDelta, Vector2(300, 100));
        }
        EXPECT_EQ(content->sizeDelta.y, std::max(500.0f, 100.0f * c.rows + 10 * (c.rows - 1)));
    }
    // Initialising again reuses the content's children.
    app.Lua("scroll:Initialize(true, 0, 0)");
    EXPECT_EQ(content->transform()->childCount(), 5);
}

TEST_F(UIScrollRectTest, ScrollingRecyclesItemsAndHidesEntriesPastTheData) {
    VerticalColumn(330, false);  // 3 items
    app.Lua("scroll:Initialize(true, 0, 0) changes = {} scroll:Refresh(4, 0)");
    EXPECT_EQ(app.Lua("return table.concat(changes, ' ')"), "0:0 1:1 2:2");
    ScrollTo(Vector2(0, 230));  // the third line (index 2) is at the top edge
    EXPECT_EQ(app.Lua("return table.concat(changes, ' ')"), "0:0 1:1 2:2 3:0");
    EXPECT_EQ(Item(0)->anchoredPosition.y, -50 - 330);
    EXPECT_TRUE(Item(0)->gameObject()->activeSelf());
    // Entry 4 does not exist: hidden under clamped movement, offered when unrestricted.
    app.Lua("changes = {}");
    ScrollTo(Vector2(0, 340));
    EXPECT_EQ(app.Lua("return table.concat(changes, ' ')"), "");
    EXPECT_FALSE(Item(1)->gameObject()->activeSelf());
    scroll->movementType = Engine::ScrollRect::MovementType::Unrestricted;
    app.Lua("scroll:Refresh(-1, -1)");  // keeps the data count, refreshes every item
    EXPECT_EQ(scroll->dataSize(), 4);
    EXPECT_EQ(app.Lua("return table.concat(changes, ' ')"), "3:0 4:1 5:2");
    EXPECT_TRUE(Item(1)->gameObject()->activeSelf());
    // Refresh jumps to an entry's line without passing the end.
    app.Lua("scroll:Refresh(100, 7)");
    EXPECT_EQ(content->anchoredPosition.y, 770);
    app.Lua("scroll:Refresh(4, 3)");
    EXPECT_EQ(content->anchoredPosition.y, 430 - 330);  // the end of the range
}

TEST_F(UIScrollRectTest, ALoopingGridWrapsDataAndItemsBothWaysAndRecentres) {
    // Three columns of 100 x 100 cells, three rows with the loop line, ten entries.
    viewRect->sizeDelta = Vector2(300, 200);
    scroll->horizontal = false;
    scroll->loop = true;
    scroll->movementType = Engine::ScrollRect::MovementType::Unrestricted;
    scroll->cellSize = Vector2(100, 100);
    app.Lua("scroll:Initialize(true, 0, 0) scroll:Refresh(10, 0) changes = {}");
    ASSERT_EQ(scroll->horizontalCount(), 3);
    ASSERT_EQ(scroll->verticalCount(), 3);
    ScrollTo(Vector2(0, -150));  // before the first line: the rows -2 and -1 come in
    // Entry -5 is row -2, column 1: data 5 (wrapped over 10), item 4 (wrapped over 9).
    EXPECT_EQ(app.Lua("return changes[2]"), "5:4");
    EXPECT_EQ(Item(4)->anchoredPosition, Vector2(150, 150));
    EXPECT_EQ(app.Lua("return changes[1]"), "4:3");
    EXPECT_EQ(Item(3)->anchoredPosition, Vector2(50, 150));
    ScrollTo(Vector2(0, 800000));
    EXPECT_EQ(content->anchoredPosition.y, (400 - 200) / 2.0f);  // back in the middle of its range
}

TEST_F(UIScrollRectTest, CentringPaddingRoundsHalvesToEven) {
    struct Case {
        float cell;
        int padding;
    } cases[] = {{101, 100}, {103, 98}};
    for (const Case& c : cases) {
        HorizontalStrip();
        scroll->centerOnItem = true;
        scroll->cellSize = Vector2(c.cell, 100);
        app.Lua("scroll:Initialize(true, 0, 0)");
        EXPECT_EQ(scroll->padding.left, c.padding) << c.cell;
        EXPECT_EQ(scroll->padding.right, c.padding) << c.cell;
    }
}

TEST_F(UIScrollRectTest, ShortFlicksAreLengthenedToOneItem) {
    HorizontalStrip();
    scroll->centerOnItem = true;
    scroll->flickBoost = 1;
    app.Lua("scroll:Initialize(true, 0, 0) scroll:Refresh(20, 0)");
    struct Case {
        float drag;
        float end;
    } cases[] = {{-30, -100}, {-150, -150}, {30, 30}};  // the last would leave the range
    for (const Case& c : cases) {
        content->anchoredPosition = Vector2::zero;
        app.Lua("scroll:OnBeginDrag(nil)");
        content->anchoredPosition = Vector2(c.drag, 0);
        app.Lua("scroll:OnEndDrag(nil)");
        EXPECT_EQ(content->anchoredPosition.x, c.end) << c.drag;
    }
}

TEST_F(UIScrollRectTest, SetCenterIndexAndTheCentreReports) {
    HorizontalStrip();
    scroll->centerOnItem = true;
    app.Lua("scroll:Initialize(true, 0, 0) scroll:Refresh(20, 0) scroll:SetCenterIndex(3, true)");
    EXPECT_EQ(content->anchoredPosition.x, -300);
    app.runtime.Step();
    EXPECT_EQ(app.Lua("return scroll.centerIndex"), "3");
    EXPECT_EQ(app.Lua("return table.concat(centers, ' ')"), "3");
    // After a drag ends the content eases onto the nearest item.
    app.Lua("scroll:OnBeginDrag(nil)");
    content->anchoredPosition.x = -330;
    app.Lua("scroll:OnEndDrag(nil)");
    for (int i = 0; i < 120; ++i) app.runtime.Step();
    EXPECT_EQ(content->anchoredPosition.x, -300);
    // Looping: the centre is reported wrapped into the data.
    scroll->loop = true;
    scroll->movementType = Engine::ScrollRect::MovementType::Unrestricted;
    app.Lua("scroll:Initialize(true, 0, 0) scroll:Refresh(10, -1) scroll:SetCenterIndex(-1, true)");
    app.runtime.Step();
    EXPECT_EQ(app.Lua("return scroll.centerIndex"), "-1");
    EXPECT_EQ(app.Lua("return centers[#centers]"), "9");
}

TEST_F(UIScrollRectTest, EmptyAxesAndBadConstraintCountsDoNotDivideByZero) {
    VerticalColumn(300, true);
    scroll->cellSize = Vector2::zero;
    scroll->spacing = Vector2::zero;
    scroll->constraintCount = 0;
    EXPECT_EQ(app.Lua("scroll:Initialize(true, 0, 0) scroll:Refresh(5, 2) return #changes"), "1");
    EXPECT_EQ(scroll->horizontalCount(), 1);
    EXPECT_EQ(scroll->verticalCount(), 1);
    ScrollTo(Vector2(0, 50));
    EXPECT_EQ(app.Lua("scroll.onItemChange = function() error('boom') end scroll:Refresh(5, 0)"), "");
    EXPECT_TRUE(app.log.Contains("boom"));
}

}  // namespace
}  // namespace Kestrune::UI::Tests
