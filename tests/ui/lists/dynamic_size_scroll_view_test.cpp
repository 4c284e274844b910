/*
 * Checks a list of rows of different heights that shows up to 10000 entries with six views. The
 * tests keep to one order of calls: SetCount sets the number of rows, GetMessagesLayout asks for
 * their heights and places them, and OnScroll binds free views to rows in range. A view is either
 * bound to a row or counted in poolCount, and the tests follow that balance through scrolling,
 * shrinking and Reset.
 */
#include "kestrune/ui/lists/dynamic_size_scroll_view.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/transform.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_object.h"
#include "tests/integration/script_errors/app_vm.h"
#include "tests/integration/support/application_registration.h"

namespace Kestrune::UI::Tests {
namespace {

// A viewport 300 x 400 with a content and a row template; the script's rows are 40, 50 or 60
// high (by index mod 3) with 5 units between rows; onItemSet records "row:view".
class DynamicSizeScrollViewTest : public ::testing::Test {
protected:
    DynamicSizeScrollViewTest() {
        Testing::RegisterApplicationOnce();
        Engine::GameObject* view = Engine::CreateUIObject("Viewport");
        view->GetComponent<Engine::RectTransform>()->sizeDelta = Engine::Vector2(300, 400);
        Engine::GameObject* content = Engine::CreateUIObject("Content", view->transform());
        Engine::GameObject* item = Engine::CreateUIObject("Item", content->transform());
        contentRect = content->GetComponent<Engine::RectTransform>();
        app.vm.SetGlobal("viewport", view->GetComponent<Engine::RectTransform>());
        app.vm.SetGlobal("content", contentRect);
        app.vm.SetGlobal("item", item->GetComponent<Engine::RectTransform>());
        app.vm.SetGlobal("list", list);
        // The 10000 passed to Init is the largest count SetCount accepts, not the number of rows;
        // the list starts without any. The 6 is the number of views, all created within Init.
        EXPECT_EQ(app.Lua("sets = {} created = 0 "
                          "list.onGetHeight = function(i) return 40 + i % 3 * 10 end "
                          "list.onItemCreate = function(i, rt) created = created + 1 end "
                          "list.onItemSet = function(row, view) sets[#sets + 1] = row .. ':' .. view end "
                          "list.spaceSize = 5 "
                          "list:Init(10000, 6, item, viewport, content, 1)"),
                  "");
    }
    // Counts over poolUIOriginal, which keeps every view whether bound or not; poolUIs and
    // poolCount describe only the free ones.
    int Bound() const {
        int n = 0;
        for (const auto& v : list->poolUIOriginal) n += v->bindData != nullptr;
        return n;
    }

    Testing::AppVM app;
    std::shared_ptr<DynamicSizeScrollView> list = std::make_shared<DynamicSizeScrollView>();
    Engine::RectTransform* contentRect = nullptr;
};

TEST_F(DynamicSizeScrollViewTest, LayoutAsksEveryHeightAndSumsThem) {
    EXPECT_EQ(app.Lua("return created"), "6");
    EXPECT_EQ(contentRect->anchoredPosition.y, 400);  // top edge at the viewport's top
    // With no rows, only the top and bottom margins of 7 and 3 are left.
    EXPECT_EQ(app.Lua("return list:GetMessagesLayout(7, 3)"), "10");
    app.Lua("list:SetCount(4)");
    // 7 + 3 + (40 + 50 + 60 + 40) + 3 * 5
    EXPECT_EQ(app.Lua("return list:GetMessagesLayout(7, 3)"), "215");
    EXPECT_EQ(contentRect->sizeDelta.y, 215);
    EXPECT_EQ(list->chatDatas[0].basePosY, 7);  // the first row's top lies `top` below the content's top
    // Positions run negative downwards, so the second row, 52 below the content's top, has posY
    // -52.
    EXPECT_EQ(list->chatDatas[1].posY, -(7 + 40 + 5));
    // 10001 is over the limit given to Init and -1 is negative; both leave the count at 4.
    app.Lua("list:SetCount(10001) list:SetCount(-1)");  // ignored
    EXPECT_EQ(list->dataCount, 4);
    EXPECT_EQ(app.Lua("list.onGetHeight = nil list:GetMessagesLayout(0, 0)"),
              "error: DynamicSizeScrollView.GetMessagesLayout: onGetHeight is not set");
}

TEST_F(DynamicSizeScrollViewTest, TenThousandRowsScrollWithAFixedPool) {
    app.Lua("list:SetCount(10000) list:GetMessagesLayout(0, 0)");
    const float total = contentRect->sizeDelta.y;
    for (int step = 0; step <= 40; ++step) {
        // The content moves from its top position, 400, to its full height, where the last row is
        // at the bottom of the viewport. The rows add up to 549985, so one step is about 13740,
        // far more than a viewport, and every view has to change rows.
        contentRect->anchoredPosition.y = 400 + (total - 400) * step / 40.0f;
        app.Lua("sets = {} list:OnScroll()");
        // Free and bound views must add up to six after each pass; a lost or doubly returned view
        // would break the sum.
        EXPECT_EQ(list->poolCount + Bound(), 6) << step;
        EXPECT_GE(Bound(), 1) << step;
        for (const auto& v : list->poolUIOriginal) {
            if (!v->bindData) {
                EXPECT_FALSE(v->rectTransform->gameObject()->activeSelf());
                continue;
            }
            EXPECT_TRUE(list->InRange(*v->bindData, contentRect->anchoredPosition.y, 400, 0, 0));
            EXPECT_EQ(v->rectTransform->anchoredPosition.y, v->bindData->posY);
        }
    }
    // Six rows in a row take 2 * (40 + 50 + 60) + 6 * 5 = 330, less than the viewport's 400, so
    // more rows can be in range than there are views. That must not be logged.
    EXPECT_FALSE(app.log.Contains("pool empty"));
    // Bound rows are not refilled unless dirty; a dirty visible row is.
    app.Lua("sets = {} list:OnScroll()");
    EXPECT_EQ(app.Lua("return #sets"), "0");
    // bindData points into chatDatas, whose elements are contiguous, so the pointer difference is
    // the row's index.
    const int shown = static_cast<int>(list->poolUIOriginal[5]->bindData - list->chatDatas.data());
    app.Lua("list:SetDirty(" + std::to_string(shown) +
            ") list:SetDirty(-1) list:SetDirty(10000) list:OnScroll()");
    EXPECT_EQ(app.Lua("return sets[1]"), std::to_string(shown) + ":5");
    EXPECT_EQ(app.Lua("return #sets"), "1");
}

TEST_F(DynamicSizeScrollViewTest, ShrinkingAndResetFreeTheViews) {
    app.Lua("list:SetCount(20) list:GetMessagesLayout(0, 0) list:OnScroll()");
    EXPECT_EQ(Bound(), 6);
    app.Lua("list:SetCount(2)");
    // The views of the removed rows are released by SetCount itself, but their objects are hidden
    // only by the next scroll pass.
    EXPECT_EQ(Bound(), 2);
    EXPECT_TRUE(
        list->poolUIs[list->poolCount - 1]->rectTransform->gameObject()->activeSelf());  // until OnScroll
    app.Lua("list:GetMessagesLayout(0, 0) list:OnScroll()");
    EXPECT_EQ(list->poolCount, 4);
    app.Lua("list:Reset()");
    EXPECT_EQ(list->dataCount, 0);
    EXPECT_EQ(list->poolCount, 6);
    // Clearing here limits the BindUI check below to what happens after Reset.
    app.log.Clear();
    app.Lua("sets = {} list:SetCount(3) list:GetMessagesLayout(0, 0) list:OnScroll()");
    EXPECT_EQ(app.Lua("return #sets"), "3");
    EXPECT_FALSE(app.log.Contains("BindUI"));
    // A throwing row callback is logged; the pass goes on.
    app.Lua(
        "list:Reset() list.onItemSet = function(row) error('bad row ' .. row) end "
        "list:SetCount(3) list:GetMessagesLayout(0, 0) list:OnScroll()");
    // Row 2 is the last one, so its error shows that those of rows 0 and 1 did not end the pass;
    // the rows stay bound all the same.
    EXPECT_TRUE(app.log.Contains("bad row 2"));
    EXPECT_EQ(Bound(), 3);
}

}  // namespace
}  // namespace Kestrune::UI::Tests
