/*
 * Exercises the CircleList ring through its Lua interface, stepping the runtime wherever a result
 * takes time. SetCount makes and places the views, and a shared rotation angle then decides each
 * view's position, scale and drawing order. Turning moves views through the region where they are
 * handed new data indexes, which the Lua callbacks record for the tests to read back. Slides,
 * easing and fades are checked once enough frames have passed for them to end.
 */
#include "kestrune/ui/lists/circle_list.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/transform.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_object.h"
#include "tests/integration/script_errors/app_vm.h"
#include "tests/integration/support/application_registration.h"

namespace Kestrune::UI::Tests {
namespace {

using Engine::Vector2;

// A ring on the object "Ring" with the template "Item" below it. Scripts see `list`; the
// callbacks record "data:item" into `changes` and the number of created views into `created`.
class CircleListTest : public ::testing::Test {
protected:
    // The template is made as a child of the ring, and both callbacks are in place before any test
    // calls SetCount, so the first creation is counted too.
    CircleListTest() {
        Testing::RegisterApplicationOnce();
        Engine::GameObject* ring = Engine::CreateUIObject("Ring");
        list = ring->AddComponent<CircleList>();
        tmpl = Engine::CreateUIObject("Item", ring->transform());
        app.vm.SetGlobal("list", list);
        app.vm.SetGlobal("template", tmpl);
        EXPECT_EQ(
            app.Lua("changes = {} created = 0 creations = 0 "
                    "list.OnItemCreate = function(views) created = #views creations = creations + 1 end "
                    "list.OnItemChange = function(d, i) changes[#changes + 1] = d .. ':' .. i end "
                    "list.ObjItem = template"),
            "");
    }
    Engine::RectTransform* View(int i) { return list->ItemRectTransformList().at(static_cast<size_t>(i)); }
    // A step is 1/60 s of game time, so a 0.5 s slide needs 30 frames; the tests run some more to
    // be past the end.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) app.runtime.Step();
    }

    Testing::AppVM app;
    CircleList* list = nullptr;
    Engine::GameObject* tmpl = nullptr;
};

TEST_F(CircleListTest, SetCountMakesTenToSixteenViewsAndKeepsThem) {
    // The number of views is the count held between 10 and 16, and it never falls: 7 gives 10, 30
    // gives 16, and 4 afterwards leaves 16. The cases build on each other, so their order matters.
    struct Case {
        int count;
        int views;
    } cases[] = {{7, 10}, {12, 12}, {30, 16}, {4, 16}};  // a smaller count keeps the views made
    for (const Case& c : cases) {
        app.Lua("list:SetCount(" + std::to_string(c.count) + ")");
        EXPECT_EQ(list->ItemRectTransformList().size(), static_cast<size_t>(c.views)) << c.count;
    }
    EXPECT_EQ(app.Lua("return creations .. ' ' .. created"), "1 10");  // announced the first time only
    // The template itself serves as the first view and is renamed like the others, so no unused
    // template stays behind in the ring.
    EXPECT_EQ(View(0)->gameObject(), tmpl);
    EXPECT_EQ(View(0)->gameObject()->name(), "CircleItem_0");
    EXPECT_EQ(View(15)->gameObject()->name(), "CircleItem_15");
    EXPECT_EQ(app.Lua("return #list.ItemRectTransformList"), "16");
}

TEST_F(CircleListTest, AnglesWrapAndTheFrontItemIsLargestAndOnTop) {
    // AddToRotateAngle returns the new angle, kept within one turn: 0.2 - 0.5 = -0.3, which wraps
    // to 6.2832 - 0.3 = 5.9832.
    EXPECT_EQ(app.Lua("list:AddToRotateAngle(0.2) return string.format('%.4f', list:AddToRotateAngle(-0.5))"),
              "5.9832");
    EXPECT_NEAR(list->rotateAngle(), CircleList::kTwoPi - 0.3f, 1e-5);
    // Adding 0.3 reaches a full turn and wraps to 0, so the items below stand at their unrotated
    // angles.
    app.Lua("list.CenterX = 10 list.CenterY = 20 list.RadiusY = 300 list:AddToRotateAngle(0.3)");
    EXPECT_NEAR(list->rotateAngle(), 0, 1e-5);
    app.Lua("list:SetCount(10)");  // item i at 2 pi i / 10: item 0 at the back, item 5 at the front
    // Item 5 is at angle pi, where the height is CenterY - RadiusY = 20 - 300 = -280 and x is
    // CenterX. Item 0 lies opposite, at 20 + 300 = 320.
    EXPECT_NEAR(View(5)->anchoredPosition.x, 10, 1e-3);
    EXPECT_NEAR(View(5)->anchoredPosition.y, 20 - 300, 1e-3);
    EXPECT_NEAR(View(5)->transform()->localScale().x, 1, 1e-5);
    EXPECT_NEAR(View(0)->anchoredPosition.y, 20 + 300, 1e-3);
    EXPECT_NEAR(View(0)->transform()->localScale().x, 0.2f, 1e-5);
    EXPECT_EQ(list->centerItem(), View(5));
    EXPECT_EQ(View(5)->transform()->GetSiblingIndex(), 9);  // drawn over the rest
}

TEST_F(CircleListTest, TinyScalesBecomeTheMinimumAndSlidesSkipThem) {
    app.Lua("list.MinScale = 0 list.MaxScale = 1 list:SetCount(10)");
    EXPECT_EQ(View(0)->transform()->localScale().x, 0);  // at the back: 0 below 0.1
    const Engine::Vector3 back = View(0)->transform()->position();
    // View 3 is right of the centre line, view 7 left of it.
    const Engine::Vector3 right = View(3)->transform()->position();
    const Engine::Vector3 left = View(7)->transform()->position();
    app.Lua("list:SetSlideOut(100, 0.5)");
    // 40 frames are 0.67 s, past the 0.5 s slide.
    Frames(40);
    // A view at scale 0 takes no part in the slide and keeps its position exactly.
    EXPECT_EQ(View(0)->transform()->position(), back);
    EXPECT_NEAR(View(3)->transform()->position().x, right.x + 100, 1e-3);
    EXPECT_NEAR(View(7)->transform()->position().x, left.x - 100, 1e-3);
    app.Lua("list:PointerDown() list:PointerUp()");  // touching the ring undoes the slide
    EXPECT_EQ(View(3)->transform()->position(), right);
    app.Lua("list:SetSlideIn(100, 0.5)");
    // The slide in puts the view at its outer start point within the call itself, before any frame
    // runs. The vertical start is only checked to lie in [-600, 600), relative to the resting
    // height.
    EXPECT_NEAR(View(3)->transform()->position().x, right.x + 100, 1e-3);
    const float offset = View(3)->transform()->position().y - right.y;
    EXPECT_GE(offset, -600);
    EXPECT_LT(offset, 600);
    EXPECT_EQ(View(0)->transform()->position(), back);
    Frames(40);
    // Both views must return to exactly the stored positions, with no tolerance, so repeated
    // slides cannot make the ring drift.
    EXPECT_EQ(View(3)->transform()->position(), right);
    EXPECT_EQ(View(7)->transform()->position(), left);
}

TEST_F(CircleListTest, DataIndexesSwitchInTheFrontRegionAndWrap) {
    app.Lua("list.MinScale = 0 list.MaxScale = 1 list:SetCount(12) changes = {}");
    struct Case {
        float speed;  // turning by itself adds -speed per second
        int step;     // how consecutive handed-out indexes differ
    } cases[] = {{3, -1}, {-3, 1}};
    for (const Case& c : cases) {
        // `changes` is emptied after SetCount, so entries made while the ring is laid out do not
        // mix with those made by turning.
        app.Lua("list:SetCount(12) changes = {} list.IsAutoMove = true list.Speed = " +
                std::to_string(c.speed));
        // 300 frames are 5 s, and 5 * 3 = 15 radians is about 2.4 turns.
        Frames(300);  // more than two turns
        app.Lua("list.IsAutoMove = false");
        const int n = std::stoi(app.Lua("return #changes"));
        ASSERT_GE(n, 12) << c.speed;
        bool wrapped = false;
        // -1 means that there is no earlier entry, so the first index is only checked for its
        // range.
        int previous = -1;
        for (int i = 1; i <= n; ++i) {
            const std::string entry = app.Lua("return changes[" + std::to_string(i) + "]");
            const int data = std::stoi(entry.substr(0, entry.find(':')));
            ASSERT_GE(data, 0);
            ASSERT_LT(data, 12);
            if (previous >= 0) {
                // The remainder of a negative number is negative in C++, so 12 is added before the
                // second remainder: from 0 with step -1, -1 becomes 11.
                EXPECT_EQ(data, ((previous + c.step) % 12 + 12) % 12) << c.speed << " at " << i;
                // Twelve entries are only eleven steps and could run from 11 down to 0 without
                // crossing the end of the data, so the crossing is tracked separately.
                wrapped |= (c.step < 0 ? previous == 0 && data == 11 : previous == 11 && data == 0);
            }
            previous = data;
        }
        EXPECT_TRUE(wrapped) << c.speed;
    }
}

TEST_F(CircleListTest, FewerEntriesThanViewsStayInsideTheData) {
    // Three entries still get the minimum of ten views, so several views must share an entry.
    app.Lua("list.MinScale = 0 list:SetCount(3)");
    for (int data : list->itemDataIndexes()) {
        EXPECT_GE(data, 0);
        EXPECT_LT(data, 3);
    }
    app.Lua("changes = {} list.IsAutoMove = true list.Speed = 3");
    Frames(200);
    const int n = std::stoi(app.Lua("return #changes"));
    // Without at least one change the loop below would check nothing.
    EXPECT_GT(n, 0);
    for (int i = 1; i <= n; ++i) {
        const std::string entry = app.Lua("return changes[" + std::to_string(i) + "]");
        const int data = std::stoi(entry.substr(0, entry.find(':')));
        EXPECT_TRUE(data >= 0 && data < 3) << entry;
    }
}

TEST_F(CircleListTest, EasingBringsTheNearestItemToTheFrontAndFocusesIt) {
    struct Case {
        // Ten items stand 0.628 apart, and one is at the front whenever the angle is a multiple of
        // that. 0.25 is 0.25 past such a multiple, 0.5 is 0.128 short of one, and 5.9 is 0.245
        // past 5.655.
        float angle;
    } cases[] = {{0.25f}, {0.5f}, {5.9f}};  // off the front on either side
    for (const Case& c : cases) {
        // Adding 0 returns the present angle unchanged, so the difference sets an absolute angle:
        // from 0.6, adding 0.25 - 0.6 gives 0.25. Easing is switched off first because the
        // previous case left it on, and SetCount lays the ring out again so that there is a centre
        // item.
        app.Lua("list.IsOneMove = false list:AddToRotateAngle(" + std::to_string(c.angle) +
                " - list:AddToRotateAngle(0)) list:SetCount(10)");
        ASSERT_NE(list->centerItem(), nullptr);
        ASSERT_GT(std::abs(list->centerItem()->transform()->localScale().x - 1), 0.01f) << c.angle;
        app.Lua("list.IsOneMove = true list.IsFocus = true list.Speed = 0.3");
        Frames(120);
        // centerItem is null once the front item has arrived, so it must not be used after easing
        // without a check.
        EXPECT_EQ(list->centerItem(), nullptr) << c.angle;  // arrived
        bool focused = false;
        // The focused item is recognised by its scale of 1.5, whichever view it is.
        for (Engine::RectTransform* v : list->ItemRectTransformList())
            focused |= std::abs(v->transform()->localScale().x - 1.5f) < 1e-5;
        EXPECT_TRUE(focused) << c.angle;
        const float angle = list->rotateAngle();
        EXPECT_NE(angle, c.angle);
        Frames(10);
        EXPECT_EQ(list->rotateAngle(), angle);  // easing stops once the front item has arrived
    }
}

TEST_F(CircleListTest, ScriptErrorsAndHandAddedViews) {
    EXPECT_EQ(app.Lua("list.ObjItem = nil list:SetCount(10)"),
              "error: CircleList.SetCount: the template ObjItem is not set");
    // The error is raised before any view is made, so a later SetCount with a template starts from
    // an empty ring.
    EXPECT_TRUE(list->ItemRectTransformList().empty());
    EXPECT_NE(app.Lua("list:OnDrag(nil)").find("error: CircleList.OnDrag"), std::string::npos);
    app.Lua("list.ObjItem = template list:SetCount(10)");
    Engine::GameObject* extra = Engine::CreateUIObject("Extra");
    list->InsertItem(3, extra->GetComponent<Engine::RectTransform>());
    list->BatchAddItem({Engine::CreateUIObject("A")->GetComponent<Engine::RectTransform>(),
                        Engine::CreateUIObject("B")->GetComponent<Engine::RectTransform>()});
    // 10 made by SetCount, 1 inserted and 2 added in a batch. The views and their data indexes are
    // parallel lists, so each change has to alter both.
    EXPECT_EQ(list->ItemRectTransformList().size(), 13u);
    EXPECT_EQ(list->itemDataIndexes().size(), 13u);
    EXPECT_EQ(View(3)->gameObject(), extra);
    list->RemoveItem();
    EXPECT_EQ(list->itemDataIndexes().size(), 12u);
    app.Lua("list:AddToRotateAngle(1) list.IsAutoMove = true");
    Frames(5);  // layout passes over the changed lists
}

TEST_F(CircleListTest, FadeOutEndsAtZeroAndCallsBack) {
    app.Lua("faded = false list:SetAlpha(0.5) list:SetFadeOut(1, function() faded = true end)");
    auto* group = list->gameObject()->GetComponent<Engine::CanvasGroup>();
    ASSERT_NE(group, nullptr);
    // The fade starts from 1 at once, whatever alpha was set before; here it was 0.5.
    EXPECT_EQ(group->alpha, 1);
    Frames(70);
    EXPECT_EQ(group->alpha, 0);
    EXPECT_EQ(app.Lua("return tostring(faded)"), "true");
    // The callback's error does not come back to the caller of SetFadeOut; it appears in the log.
    EXPECT_EQ(app.Lua("list:SetFadeOut(0, function() error('fade boom') end)"), "");
    Frames(2);
    EXPECT_TRUE(app.log.Contains("fade boom"));
}

}  // namespace
}  // namespace Kestrune::UI::Tests
