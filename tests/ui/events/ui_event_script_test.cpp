// Script-bound widget events as scripts drive them through the application's registration:
// simulated handlers, pass-through, snapshots, the click penetrator and animation ends.
#include <gtest/gtest.h>

#include <string>

#include "engine/log/log_capture.h"
#include "engine/script/class_stack.h"
#include "engine/script/lua_vm.h"
#include "engine/script/script_error.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_animation.h"
#include "kestrune/ui/events/event_click_penetrate.h"
#include "kestrune/ui/events/ui_animation_event.h"
#include "kestrune/ui/events/ui_event.h"
#include "tests/integration/support/application_registration.h"
#include "tests/ui/support/ui_fixture.h"

namespace Kestrune::UI::Tests {
namespace {

using Engine::GameObject;
using Engine::Rect;
using Engine::Vector2;

// Gives each test its own VM and therefore an empty script log. Listeners made by Record append
// "tag@object" to it, and Log joins the entries with spaces, so one string shows which listeners
// ran, on what and in which order.
class UIEventScriptTest : public UiFixture {
protected:
    UIEventScriptTest() {
        Testing::RegisterApplicationOnce();
        vm.RegisterTypes(Engine::TypeRegistry::Instance());
        MakeScreen();
        // Record returns a new function on each call, so two calls with the same tag make two
        // different listeners. A test that wants to register the same one twice must keep it in a
        // variable.
        vm.DoString(R"(
            T = Kestrune.UI.UIEventTrigger
            log = {}
            function Record(tag) return function(e) log[#log + 1] = tag .. "@" .. e.gameObject.name end end
            function Log() return table.concat(log, " ") end)");
    }
    // The name is also the Lua global for the event component, so it has to be a valid Lua
    // identifier.
    UIEvent* Button(const std::string& name, Rect r, Engine::Transform* parent = nullptr) {
        GameObject* go = Box(name, parent, r);
        go->AddComponent<Engine::Image>();
        auto* e = go->AddComponent<UIEvent>();
        vm.SetGlobal(name, e);
        return e;
    }
    // Turns a script error into text starting with "error: ". Where a test ignores the result of a
    // setup script, an error in that script shows only through the checks that follow.
    std::string Lua(const std::string& code) {
        try {
            auto r = vm.DoString(code);
            return r.empty() ? "" : r[0].ToString();
        } catch (const Engine::Script::ScriptError& e) {
            return "error: " + e.Message();
        }
    }
    Engine::Script::LuaVM vm;
};

// Covers four rules in one click: a listener registered twice runs once, one that throws does not
// stop those after it, one added during the click waits, and the rest run in the order they were
// registered.
TEST_F(UIEventScriptTest, ListenersRunOnceEachEvenWhenOneThrowsOrAddsAnother) {
    Button("Confirm", Rect(0, 0, 100, 50));
    Engine::LogCapture capture;
    EXPECT_EQ(Lua(R"(
        local first = Record("first")
        Confirm:SetListener(T.PointerClick, first)
        Confirm:SetListener(T.PointerClick, first)
        Confirm:SetListener(T.PointerClick, function(e) error("listener broke") end)
        Confirm:SetListener(T.PointerClick, function(e) e:SetListener(T.PointerClick, Record("late")) end)
        Confirm:SetListener(T.PointerClick, Record("last")))"),
              "");
    events->Click(Vector2(50, 25));
    EXPECT_EQ(Lua("return Log()"), "first@Confirm last@Confirm");  // "late" waits for the next click
    EXPECT_TRUE(capture.Contains(Engine::LogType::Exception, "listener broke"));
    // This click runs the "late" listener added by the first one and adds another, which waits in
    // turn, so "late" appears once.
    events->Click(Vector2(50, 25));
    EXPECT_EQ(Lua("return Log()"), "first@Confirm last@Confirm first@Confirm last@Confirm late@Confirm");
}

// A click works on the listeners present when it began. "second" therefore still runs after
// ClearListener has removed it, and "new" first runs on the second click, where it is the only one
// left.
TEST_F(UIEventScriptTest, AListenerRebindsItsElement) {
    Button("Confirm", Rect(0, 0, 100, 50));
    Lua(R"(Confirm:SetListener(T.PointerClick, function(e)
               Record("old")(e)
               e:ClearListener()
               e:SetListener(T.PointerClick, Record("new"))
           end)
           Confirm:SetListener(T.PointerClick, Record("second")))");
    events->Click(Vector2(50, 25));
    events->Click(Vector2(50, 25));
    EXPECT_EQ(Lua("return Log()"), "old@Confirm second@Confirm new@Confirm");
}

TEST_F(UIEventScriptTest, CallingAHandlerSimulatesItsEvent) {
    UIEvent* button = Button("Confirm", Rect(0, 0, 100, 50));
    // `t` is a fresh variable in each round of the loop, so each listener keeps its own trigger
    // number.
    Lua(R"(for _, t in ipairs({T.PointerEnter, T.PointerDown, T.PointerUp, T.PointerClick, T.Submit, T.Move, T.Cancel}) do
               Confirm:SetListener(t, function(e) log[#log + 1] = t .. ":" .. tostring(e.EventData) end)
           end)");
    // The entries follow the order of the calls, with each trigger's number in front: 15 is
    // Submit, 11 is Move and 16 is Cancel. Leaving the argument out and passing nil both give a
    // nil EventData.
    EXPECT_EQ(Lua("Confirm:OnPointerEnter() Confirm:OnPointerDown(nil) Confirm:OnPointerUp() "
                  "Confirm:OnPointerClick() "
                  "Confirm:OnSubmit() Confirm:OnMove() Confirm:OnCancel(nil) return Log()"),
              "0:nil 2:nil 3:nil 4:nil 15:nil 11:nil 16:nil");
    events->Click(Vector2(50, 25));
    // EventData stays readable after the click has been handled.
    EXPECT_EQ(Lua("return Confirm.EventData.position.x"), "50");  // the pointer data of the real click
    EXPECT_EQ(button->ListenerCount(UIEventTrigger::PointerClick), 1u);
}

// Both buttons cover the same area, and Front, made second, gets the click first.
TEST_F(UIEventScriptTest, PassingOnWithoutEventDataIsAScriptError) {
    UIEvent* beneath = Button("Beneath", Rect(0, 0, 100, 100));
    Button("Front", Rect(0, 0, 100, 100));
    (void)beneath;
    Lua(R"(Front.ClickPassEvent = true
           Front:SetListener(T.PointerClick, Record("click"))
           Beneath:SetListener(T.PointerClick, Record("click")))");
    for (const char* call : {"Front:OnPointerClick()", "Front:OnPointerDown(nil)", "Front:OnPointerUp()"})
        EXPECT_NE(Lua(call).find("ClickPassEvent is on and passing the event on needs its event data"),
                  std::string::npos)
            << call;
    // The missing data must be noticed before any listener runs, or "click@Front" would be in the
    // log despite the error.
    EXPECT_EQ(Lua("return Log()"), "");
    // A real click reaches the front, then the element beneath; a script replays it with its data.
    events->Click(Vector2(50, 50));
    EXPECT_EQ(Lua("return Log()"), "click@Front click@Beneath");
    // The log is not cleared in between: the first two entries are from the real click, the last
    // two from the replay with the same event data.
    EXPECT_EQ(Lua("Front:OnPointerClick(Front.EventData) return Log()"),
              "click@Front click@Beneath click@Front click@Beneath");
}

// Cover lies over Beneath and has no listeners of its own. The first click passes through without
// IsPenetrate having been set, so it is on by default. The second is stopped by the cover, which
// leaves one entry in the log.
TEST_F(UIEventScriptTest, ThePenetratorPassesClicksOnWhileOn) {
    Button("Beneath", Rect(0, 0, 100, 100));
    GameObject* cover = Box("Cover", nullptr, Rect(0, 0, 100, 100));
    cover->AddComponent<Engine::Image>();
    auto* penetrate = cover->AddComponent<EventClickPenetrate>();
    vm.SetGlobal("penetrate", penetrate);
    Lua(R"(Beneath:SetListener(T.PointerClick, Record("click")))");
    events->Click(Vector2(50, 50));
    Lua("penetrate.IsPenetrate = false");
    events->Click(Vector2(50, 50));
    EXPECT_EQ(Lua("return Log()"), "click@Beneath");
    EXPECT_NE(Lua("penetrate:OnPointerClick(nil)").find("needs its event data"), std::string::npos);
}

TEST_F(UIEventScriptTest, AnAnimationEndReachesTheScriptWithItsId) {
    GameObject* go = Box("Popup", nullptr, Rect(0, 0, 10, 10));
    auto* animation = go->AddComponent<Engine::UIAnimation>();
    animation->length = 0.05f;
    // "AnimationEnd" sits exactly at the animation's length, so it must still fire on the frame
    // that finishes it. "Other" must not reach the end handler, and the two are listed out of time
    // order.
    animation->events = {{0.05f, "AnimationEnd"}, {0.02f, "Other"}};
    auto* end = go->AddComponent<UIAnimationEvent>();
    vm.SetGlobal("ending", end);
    Lua(R"(ending.AnimationId = 7 ending.AnimationEndHandler = function(id) log[#log + 1] = "end " .. id end)");
    // The frames together have to cover the 0.05 s of the animation.
    runtime.RunFrames(5);
    EXPECT_EQ(Lua("return Log()"), "end 7");
    EXPECT_FALSE(animation->isPlaying());
    Engine::LogCapture capture;
    Lua(R"(ending.AnimationEndHandler = function(id) error("end broke") end)");
    // Calls the method that the animation event names, so no second animation has to be played.
    EXPECT_EQ(Lua("ending:AnimationEnd()"), "");  // the handler's error is logged, not raised
    EXPECT_TRUE(capture.Contains(Engine::LogType::Exception, "end broke"));
}

}  // namespace
}  // namespace Kestrune::UI::Tests
