/*
 * Tests two kinds of collapsible tab lists, driven from Lua and by stepping frames.
 * UIScaleTabGroup stacks copies of a template and moves the tabs below an opening sub-list down,
 * while the sub-list's vertical scale grows from 0 to 1. UITabGroup is an accordion whose elements
 * register with the group above them; each frame it blends a board's size towards its target and
 * fits the element's height to it. Intermediate positions are checked partway through a motion,
 * final ones after it has ended.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/transform.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/toggle.h"
#include "engine/ui/ui_object.h"
#include "kestrune/ui/lists/ui_scale_tab_group.h"
#include "kestrune/ui/lists/ui_tab_group.h"
#include "tests/integration/script_errors/app_vm.h"
#include "tests/integration/support/application_registration.h"

namespace Kestrune::UI::Tests {
namespace {

using Engine::Vector2;

// A vertical tab group "Owner" (pivot at the top, padding y 10) whose template "Tab" is 80
// high; scripts see it as `owner`.
class ScaleTabGroupTest : public ::testing::Test {
protected:
    ScaleTabGroupTest() {
        Testing::RegisterApplicationOnce();
        Engine::GameObject* go = Engine::CreateUIObject("Owner");
        go->GetComponent<Engine::RectTransform>()->pivot = Vector2(0.5f, 1);
        owner = go->AddComponent<UIScaleTabGroup>();
        Engine::GameObject* tab = Engine::CreateUIObject("Tab", go->transform());
        tab->GetComponent<Engine::RectTransform>()->sizeDelta = Vector2(300, 80);
        app.vm.SetGlobal("owner", owner);
        app.vm.SetGlobal("tab", tab->GetComponent<Engine::RectTransform>());
        EXPECT_EQ(app.Lua("owner.baseObject = tab owner.padding = Vector2.New(0, 10) owner.duration = 0.5"),
                  "");
        // The start-time fields are 0 when no motion is running, so a motion that began at time 0
        // could not be told from none.
        app.runtime.Step();  // game time is past 0 from here on
    }
    // A sub-list of the given height in tab i; scripts see it as `name`.
    UIScaleTabGroup* SubList(int tab, float height, const std::string& name) {
        // The sub-list is a child of the tab before its component is added, which places it below
        // the owner whose tabs it will move.
        Engine::GameObject* go =
            Engine::CreateUIObject(name, owner->objects.at(static_cast<size_t>(tab))->transform());
        go->GetComponent<Engine::RectTransform>()->sizeDelta = Vector2(300, height);
        auto* g = go->AddComponent<UIScaleTabGroup>();
        app.vm.SetGlobal(name, g);
        return g;
    }
    // Heights run negative downwards: tab i rests at -(10 + 80 * i) while no sub-list is open.
    float TabY(int i) { return owner->objects.at(static_cast<size_t>(i))->transform()->localPosition().y; }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) app.runtime.Step();
    }

    Testing::AppVM app;
    UIScaleTabGroup* owner = nullptr;
};

TEST_F(ScaleTabGroupTest, SetTabCountKeepsExtraTabsAndEndsCollapsed) {
    EXPECT_EQ(app.Lua("return #owner:SetTabCount(5)"), "5");
    // Lowering the count keeps the extra tabs in the returned table and only deactivates them, so
    // its length is not the number of visible tabs.
    EXPECT_EQ(app.Lua("local tabs = owner:SetTabCount(3) return #tabs .. ' ' .. tabs[5].name"),
              "5 TabGroup_5");
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(owner->objects[static_cast<size_t>(i)]->name(), "TabGroup_" + std::to_string(i + 1));
        EXPECT_EQ(owner->objects[static_cast<size_t>(i)]->activeSelf(), i < 3) << i;
        EXPECT_FLOAT_EQ(TabY(i), -(10 + 80.0f * i));
    }
    EXPECT_EQ(owner->transform()->localScale().y, 0);
    // The height is made of both paddings and the three counted tabs, 20 + 240 = 260; the two
    // hidden tabs add nothing.
    EXPECT_FLOAT_EQ(owner->rectTransform->sizeDelta.y, 2 * 10 + 3 * 80);
    // With true as the second argument the group is at full scale when the call returns, without a
    // frame in between.
    EXPECT_EQ(app.Lua("owner:SetActive(true, true) return tostring(owner.rectTransform ~= nil)"), "true");
    EXPECT_EQ(owner->transform()->localScale().y, 1);
}

TEST_F(ScaleTabGroupTest, ShowingASubListSlidesTheTabsBelowItOverTheDuration) {
    app.Lua("owner:SetTabCount(5)");
    SubList(1, 200, "sub");
    app.Lua("sub:Show()");
    Frames(15);  // half of 0.5 s
    // Tab 1 holds the sub-list, so it and the tab above it stay in place; only tabs 2 to 4 move.
    EXPECT_NEAR(TabY(0), -10, 1e-3);
    EXPECT_NEAR(TabY(1), -90, 1e-3);
    // Half of the 200 has been added by now: tab 2 goes from -170 through -270 to -370.
    for (int i = 2; i < 5; ++i) EXPECT_NEAR(TabY(i), -(10 + 100 + 80.0f * i), 0.5f) << i;
    EXPECT_NEAR(owner->objects[1]->GetComponentInChildren<UIScaleTabGroup>()->transform()->localScale().y,
                0.5f, 0.02f);
    // Together with the first 15 frames this makes 35, or 0.58 s, past the 0.5 s duration.
    Frames(20);
    for (int i = 2; i < 5; ++i) EXPECT_FLOAT_EQ(TabY(i), -(10 + 200 + 80.0f * i)) << i;
    EXPECT_EQ(owner->offsetStartTime, 0);
    EXPECT_FLOAT_EQ(owner->rectTransform->sizeDelta.y, 2 * 10 + 200 + 5 * 80);
}

TEST_F(ScaleTabGroupTest, ShowingAnotherSubListClosesTheOpenOneInTheSameSlide) {
    app.Lua("owner:SetTabCount(5)");
    UIScaleTabGroup* first = SubList(1, 200, "first");
    SubList(3, 120, "second");
    app.Lua("first:ShowDirect()");
    // ShowDirect gives the final position without any frame, so the next slide starts from a fully
    // open list.
    EXPECT_FLOAT_EQ(TabY(2), -(10 + 200 + 160));
    app.Lua("second:Show()");
    Frames(15);
    EXPECT_NEAR(TabY(2), -(10 + 100 + 160), 0.5f);       // sliding back by 200
    // Tab 4 lies below both sub-lists. It starts at -530, is at -490 halfway, when 100 of the
    // first and 60 of the second are open, and ends at -450.
    EXPECT_NEAR(TabY(4), -(10 + 100 + 60 + 320), 0.5f);  // back by 200 and out by 120
    Frames(20);
    EXPECT_FLOAT_EQ(TabY(2), -(10 + 160));
    EXPECT_FLOAT_EQ(TabY(4), -(10 + 120 + 320));
    EXPECT_FALSE(first->active);
    EXPECT_EQ(first->transform()->localScale().y, 0);
}

TEST_F(ScaleTabGroupTest, ZeroDurationFinishesAtOnceAndNoTemplateIsAScriptError) {
    app.Lua("owner.duration = 0 owner:SetTabCount(2) owner:SetActive(true, false)");
    Frames(1);
    // A duration of 0 completes the motion by the next frame, and the start time is back at 0 as
    // after any finished motion.
    EXPECT_EQ(owner->transform()->localScale().y, 1);
    EXPECT_EQ(owner->activeStartTime, 0);
    EXPECT_EQ(app.Lua("owner.baseObject = nil owner:SetTabCount(3)"),
              "error: UIScaleTabGroup.SetTabCount: baseObject is not set");
    // The error is raised before the count is changed, so the group still has its two tabs.
    EXPECT_EQ(owner->currentCount, 2);
}

// An accordion "Group" with one element whose board holds 3 entries of 50 (10 apart, top
// padding 5): 175 high when open. Scripts see `element`.
class TabGroupTest : public ::testing::Test {
protected:
    TabGroupTest() {
        Testing::RegisterApplicationOnce();
        Engine::GameObject* g = Engine::CreateUIObject("Group");
        group = g->AddComponent<UITabGroup>();
        // The content stands outside the group's own hierarchy and is assigned by hand.
        group->content = Engine::CreateUIObject("Content")->GetComponent<Engine::RectTransform>();
        Engine::GameObject* e = Engine::CreateUIObject("Element", g->transform());
        e->GetComponent<Engine::RectTransform>()->sizeDelta = Vector2(200, 30);
        Engine::GameObject* b = Engine::CreateUIObject("Board", e->transform());
        board = b->GetComponent<Engine::RectTransform>();
        board->sizeDelta = Vector2(100, 0);
        auto* grid = b->AddComponent<Engine::GridLayoutGroup>();
        grid->cellSize = Vector2(200, 50);
        grid->spacing = Vector2(0, 10);
        grid->padding.top = 5;
        // The open height is the top padding, three cells and two gaps: 5 + 3 * 50 + 2 * 10 = 175.
        for (int i = 0; i < 3; ++i) Engine::CreateUIObject("Entry", b->transform());
        // The element component is added last, when the group above it and the board below it
        // already exist.
        element = e->AddComponent<UITabElement>();
        app.vm.SetGlobal("element", element);
        app.runtime.Step();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) app.runtime.Step();
    }

    Testing::AppVM app;
    UITabGroup* group = nullptr;
    UITabElement* element = nullptr;
    Engine::RectTransform* board = nullptr;
};

TEST_F(TabGroupTest, AnOpenedBoardBlendsIntoItsHeightWithinOneOverBlendSpeed) {
    ASSERT_EQ(group->elements.size(), 1u);
    ASSERT_NE(element->toggle.Get(), nullptr);  // added: it has no target graphic
    auto* elementRect = element->gameObject()->GetComponent<Engine::RectTransform>();
    // A frame has already run in the constructor and may have fitted the element to its closed
    // board, so the height is set again to give the content check a known value.
    elementRect->sizeDelta.y = 30;
    app.Lua("element:UpdateCurrentSizeY(true)");
    EXPECT_FLOAT_EQ(element->CurrentSizeY, 175);
    EXPECT_FLOAT_EQ(group->content->sizeDelta.y, 30);  // the element's height at that moment
    // The present size is read here, not assumed, because the expected values below are a blend
    // from it: a height of 0 would give 175 / 60, about 2.92.
    const Vector2 before = board->sizeDelta;
    Frames(1);  // one frame after opening: t = 1 / 60 of the way from the present size
    EXPECT_NEAR(group->currentDetla, 1 / 60.0f, 1e-4);
    EXPECT_NEAR(board->sizeDelta.y, before.y + (175 - before.y) / 60, 1e-2);
    EXPECT_NEAR(board->sizeDelta.x, before.x + (200 - before.x) / 60, 1e-2);
    EXPECT_FLOAT_EQ(elementRect->sizeDelta.y, board->sizeDelta.y);  // no target graphic: adds 0
    Frames(60);
    // 61 frames have passed since opening, yet the blend value stops at 1, where the board has
    // exactly its target size.
    EXPECT_FLOAT_EQ(group->currentDetla, 1);
    EXPECT_FLOAT_EQ(board->sizeDelta.y, 175);
    EXPECT_FLOAT_EQ(element->gameObject()->GetComponent<Engine::RectTransform>()->sizeDelta.y, 175);
    // Turning off does not restart the blend: the board snaps to 0 at the next frame.
    app.Lua("element:UpdateCurrentSizeY(false)");
    // The blend value is still 1 from opening, so a single frame covers the whole way down.
    Frames(1);
    EXPECT_EQ(board->sizeDelta.y, 0);
    // A target graphic adds its height to the element.
    Engine::GameObject* label = Engine::CreateUIObject("Label", element->transform());
    label->GetComponent<Engine::RectTransform>()->sizeDelta = Vector2(200, 40);
    element->toggle->targetGraphic = label->AddComponent<Engine::Image>();
    Frames(1);
    // The closed board gives 0 and the label 40, so the element stays as high as its label.
    EXPECT_FLOAT_EQ(element->gameObject()->GetComponent<Engine::RectTransform>()->sizeDelta.y, 40);
}

TEST_F(TabGroupTest, AnElementWithoutAGroupWarnsAndRaises) {
    Engine::GameObject* loose = Engine::CreateUIObject("Loose");
    auto* e = loose->AddComponent<UITabElement>();
    // The warning comes when the component is added; a call that needs the group then raises a
    // script error.
    EXPECT_TRUE(app.log.Contains("UITabElement \"Loose\" has no UITabGroup above it"));
    app.vm.SetGlobal("loose", e);
    EXPECT_EQ(app.Lua("loose:UpdateCurrentSizeY(true)"),
              "error: UITabElement.UpdateCurrentSizeY: the element has no UITabGroup above it");
    // Deactivating an element takes it off the group's list and activating it puts it back once,
    // without a duplicate entry.
    element->gameObject()->SetActive(false);
    EXPECT_TRUE(group->elements.empty());
    element->gameObject()->SetActive(true);
    EXPECT_EQ(group->elements.size(), 1u);
}

}  // namespace
}  // namespace Kestrune::UI::Tests
