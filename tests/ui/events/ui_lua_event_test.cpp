/*
 * Builds buttons on a test screen, registers script or native listeners on them by trigger, then
 * clicks or calls the event component directly and checks what ran and in what order. A button is
 * an Image plus a UIEvent on a named box. Native listeners append text to a log held by the
 * fixture, while one script test collects its calls in a Lua table. The script tests register the
 * application's and the VM's types before they run any Lua, because the sender is handed over as a
 * typed object.
 */
#include "kestrune/ui/events/ui_lua_event.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/log/log_capture.h"
#include "engine/script/lua_vm.h"
#include "engine/types/type_registry.h"
#include "engine/ui/graphic.h"
#include "kestrune/ui/events/ui_event.h"
#include "tests/integration/support/application_registration.h"
#include "tests/ui/support/ui_fixture.h"

namespace Kestrune::UI::Tests {
namespace {

using Engine::GameObject;
using Engine::Rect;
using Trigger = UIEventTrigger;

class UILuaEventTest : public UiFixture {
protected:
    // gtest builds a new fixture for each test, so the screen exists before a test body places a
    // box on it, and the log starts empty.
    UILuaEventTest() { MakeScreen(); }
    UIEvent* Button(const std::string& name, Rect r, Engine::Transform* parent = nullptr) {
        GameObject* go = Box(name, parent, r);
        go->AddComponent<Engine::Image>();
        return go->AddComponent<UIEvent>();
    }
    // The log is captured by reference and must outlive the delegate, while the tag is copied.
    // Without an id the log's address becomes the delegate's identity, so two listeners made this
    // way for one log carry the same identity.
    EventDelegate Native(std::vector<std::string>& log, std::string tag, const void* id = nullptr) {
        return EventDelegate([&log, tag](UILuaEvent* e) { log.push_back(tag + "@" + e->gameObject()->name()); },
                             id ? id : &log);
    }
    std::vector<std::string> log;
};

TEST_F(UILuaEventTest, SameScriptFunctionTwiceIsCalledOncePerClick) {
    Testing::RegisterApplicationOnce();
    Engine::Script::LuaVM vm;
    vm.RegisterTypes(Engine::TypeRegistry::Instance());
    vm.DoString("calls = {} function onClick(e) calls[#calls + 1] = e end function other(e) calls[#calls + 1] = 0 end");
    UIEvent* button = Button("Confirm", Rect(0, 0, 100, 50));
    button->SetListener(Trigger::PointerClick, EventDelegate(vm.GetFunction("onClick")));
    // This second lookup yields the same Lua function, so it must compare equal to the first
    // registration; the count of 2 below stands for onClick and other.
    button->SetListener(Trigger::PointerClick, EventDelegate(vm.GetFunction("onClick")));
    button->SetListener(Trigger::PointerClick, EventDelegate(vm.GetFunction("other")));
    EXPECT_EQ(button->ListenerCount(Trigger::PointerClick), 2u);
    events->Click(Engine::Vector2(50, 25));
    // onClick stores the sender and other stores 0, so a UIEvent in entry 1 and a 0 in entry 2
    // also prove the calling order.
    auto results = vm.DoString("return #calls, tostring(calls[1].ClickPassEvent), calls[2]");
    EXPECT_EQ(results[0].ToString(), "2");
    EXPECT_EQ(results[1].ToString(), "false");  // the sender reached the script as a UIEvent
    EXPECT_EQ(results[2].ToString(), "0");
}

TEST_F(UILuaEventTest, AScriptErrorIsLoggedAndTheNextListenerRuns) {
    Testing::RegisterApplicationOnce();
    Engine::Script::LuaVM vm;
    vm.RegisterTypes(Engine::TypeRegistry::Instance());
    vm.DoString("function bad(e) error('listener broke') end");
    UIEvent* button = Button("B", Rect(0, 0, 100, 50));
    // The failing listener is registered first, so an error that escaped its call would keep
    // "after" out of the log.
    button->SetListener(Trigger::PointerClick, EventDelegate(vm.GetFunction("bad")));
    button->SetListener(Trigger::PointerClick, Native(log, "after"));
    Engine::LogCapture capture;
    events->Click(Engine::Vector2(50, 25));
    EXPECT_TRUE(capture.Contains(Engine::LogType::Exception, "listener broke"));
    EXPECT_EQ(log, std::vector<std::string>{"after@B"});
}

TEST_F(UILuaEventTest, PointerEventsReachTheirTriggers) {
    UIEvent* button = Button("B", Rect(0, 0, 100, 50));
    int a = 0;
    // One id serves all eight triggers, which works because identity is judged within one
    // trigger's listeners. A log entry starts with the trigger's number, so the order of delivery
    // can be read from it.
    for (Trigger t : {Trigger::PointerEnter, Trigger::PointerDown, Trigger::PointerUp, Trigger::PointerClick,
                      Trigger::Select, Trigger::PointerExit, Trigger::Deselect, Trigger::Submit})
        button->SetListener(t, Native(log, std::to_string(static_cast<int>(t)), &a));
    events->Click(Engine::Vector2(50, 25));
    EXPECT_EQ(button->EventData != nullptr, true);
    // This click misses the button and so moves the pointer off it. Six entries are expected for
    // eight registered triggers, so two of them stay silent through the whole sequence.
    events->Click(Engine::Vector2(500, 500));
    button->OnEndEdit();
    EXPECT_EQ(button->EventData, nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"0@B", "2@B", "3@B", "4@B", "1@B", "15@B"}));
}

TEST_F(UILuaEventTest, ClearingInsideAListenerFinishesTheOldSetAndKeepsOnlyNewListeners) {
    UIEvent* button = Button("B", Rect(0, 0, 100, 50));
    int first = 0, second = 0, rebound = 0;
    // The clear happens while the first pass is still running. That pass goes on over the
    // listeners it started with, so "second" still runs and "rebound" waits; the second call then
    // finds "rebound" alone.
    button->SetListener(Trigger::PointerClick, EventDelegate(
                                                   [&](UILuaEvent* e) {
                                                       log.push_back("first");
                                                       e->ClearListener();
                                                       e->SetListener(Trigger::PointerClick,
                                                                      EventDelegate([&](UILuaEvent*) { log.push_back("rebound"); }, &rebound));
                                                   },
                                                   &first));
    button->SetListener(Trigger::PointerClick, EventDelegate([&](UILuaEvent*) { log.push_back("second"); }, &second));
    button->CallEventDelegate(Trigger::PointerClick);
    button->CallEventDelegate(Trigger::PointerClick);
    EXPECT_EQ(log, (std::vector<std::string>{"first", "second", "rebound"}));
}

TEST_F(UILuaEventTest, LatestEventTimeMovesWithoutListeners) {
    UIEvent* button = Button("B", Rect(0, 0, 100, 50));
    runtime.RunFrames(3);
    // The clock cannot give this value, so the comparison below holds only if the call wrote the
    // time, even though Scroll has no listener here.
    UILuaEvent::_latestEventTime = -1;
    button->CallEventDelegate(Trigger::Scroll);
    EXPECT_FLOAT_EQ(UILuaEvent::_latestEventTime, static_cast<float>(Engine::Time::time()));
}

TEST_F(UILuaEventTest, ClickPassEventReachesTheElementBeneathWithoutBubbling) {
    UIEvent* parent = Button("Parent", Rect(0, 0, 300, 300));
    UIEvent* beneath = Button("Beneath", Rect(0, 0, 100, 100), parent->transform());
    UIEvent* front = Button("Front", Rect(0, 0, 100, 100));
    // Front covers Beneath, which is a child of Parent, and all three listen. The pass hands the
    // click to Beneath, but Parent stays out of the log because a passed click does not climb the
    // hierarchy.
    front->SetClickPassEvent(true);
    for (UIEvent* e : {parent, beneath, front}) e->SetListener(Trigger::PointerClick, Native(log, "click"));
    events->Click(Engine::Vector2(50, 50));
    EXPECT_EQ(log, (std::vector<std::string>{"click@Front", "click@Beneath"}));

    // A click that bubbled up from a child is not passed on.
    log.clear();
    // Child has an Image but no UIEvent, so it takes the hit at (10, 10) and the click climbs to
    // Front.
    GameObject* child = Box("Child", front->transform(), Rect(0, 0, 20, 20));
    child->AddComponent<Engine::Image>();
    events->Click(Engine::Vector2(10, 10));
    EXPECT_EQ(log, (std::vector<std::string>{"click@Front"}));
}

TEST_F(UILuaEventTest, InteractiveAndHighlightFireTheirListsOnEveryWrite) {
    UIEvent* button = Button("B", Rect(0, 0, 100, 50));
    button->OnInteractiveOffEvent.Add([&] { log.push_back("off"); });
    button->OnInteractiveOnEvent.Add([&] { log.push_back("on"); });
    button->OnHighlightOnEvent.Add([&] { log.push_back("highlight"); });
    button->SetListener(Trigger::PointerClick, Native(log, "click"));
    button->SetInteractive(false);
    // The repeated write fires the off list again: the setter does not skip an unchanged value, so
    // a handler must bear being run twice for one state.
    button->SetInteractive(false);
    button->SetHighlight(true);
    events->Click(Engine::Vector2(50, 25));  // still delivered
    EXPECT_EQ(log, (std::vector<std::string>{"off", "off", "highlight", "click@B"}));
}

TEST_F(UILuaEventTest, PressScaleGrowsToTenPercentAndResetsOnDisable) {
    UIEvent* button = Button("B", Rect(0, 0, 100, 50));
    button->PressScale = true;
    runtime.Step();  // first frame: the default scale is taken
    events->PointerDown(Engine::Vector2(50, 25));
    runtime.RunFrames(3);  // 0.05 s: still growing
    EXPECT_GT(button->transform()->localScale().x, 1.05f);
    EXPECT_LT(button->transform()->localScale().x, 1.1f);
    runtime.Step();  // 0.0667 s
    EXPECT_NEAR(button->transform()->localScale().x, 1.1f, 1e-5);
    events->PointerUp(Engine::Vector2(50, 25));
    // One frame after the release the scale is still on its way down, so disabling interrupts it;
    // the result must be exactly 1, not whatever the animation had reached.
    runtime.Step();
    EXPECT_LT(button->transform()->localScale().x, 1.1f);
    button->SetEnabled(false);
    EXPECT_EQ(button->transform()->localScale(), Engine::Vector3(1, 1, 1));
}

}  // namespace
}  // namespace Kestrune::UI::Tests
