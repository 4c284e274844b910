/*
 * Checks that each widget hands itself to its script callback, so that the callback can read the
 * new state from it. A test builds a widget in a box, assigns the callbacks, runs one frame so
 * that the widget connects them, and then sends clicks or sets values. The callbacks write to a
 * shared log whose exact content proves the order and the number of calls.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/log/log_capture.h"
#include "engine/ui/graphic.h"
#include "kestrune/ui/widgets/ui_dropdown.h"
#include "kestrune/ui/widgets/ui_input_field.h"
#include "kestrune/ui/widgets/ui_slider.h"
#include "kestrune/ui/widgets/ui_toggle.h"
#include "tests/ui/support/ui_fixture.h"

namespace Kestrune::UI::Tests {
namespace {

using Engine::Rect;
using Engine::Vector2;

class UIWidgetsTest : public UiFixture {
protected:
    UIWidgetsTest() { MakeScreen(); }
    template <class T>
    T* Widget(const std::string& name, Rect r) {
        // The image is added along with the widget so that the box has a graphic that a click can
        // hit.
        Engine::GameObject* go = Box(name, nullptr, r);
        go->AddComponent<Engine::Image>();
        return go->AddComponent<T>();
    }
    std::vector<std::string> log;
};

TEST_F(UIWidgetsTest, SliderReportsChangesWithItselfAfterItsFirstFrame) {
    auto* slider = Widget<UISlider>("Slider_Progress", Rect(0, 0, 200, 20));
    int early = 0;
    slider->onValueChanged.Add([&](float) { ++early; });  // run-time listener: replaced at the first frame
    slider->onChanged = [&](UISlider* s) { log.push_back(s->gameObject()->name() + "=" + std::to_string(s->value())); };
    runtime.Step();
    // The track is 200 wide, so a click at 50 gives 50 / 200 = 0.25.
    events->Click(Vector2(50, 10));
    slider->SetValue(0.5f);
    // This must leave no third entry in the log.
    slider->SetValueWithoutNotify(0.75f);
    EXPECT_EQ(early, 0);
    EXPECT_EQ(log, (std::vector<std::string>{"Slider_Progress=0.250000", "Slider_Progress=0.500000"}));
}

TEST_F(UIWidgetsTest, DropdownReportsTheSelectedItem) {
    auto* dropdown = Widget<UIDropdown>("Dropdown_CDN", Rect(100, 400, 200, 30));
    dropdown->AddOptions(std::vector<std::string>{"cdn-a", "cdn-b"});
    // Starting from no selection makes item 0 a real change; otherwise choosing it might report
    // nothing.
    dropdown->SetValueWithoutNotify(-1);
    dropdown->onChanged = [&](UIDropdown* d) { log.push_back(std::to_string(d->value()) + ":" + d->selectedText()); };
    runtime.Step();
    // The first click falls inside the box, which spans 400 to 430 in y, and opens the list. The
    // items lie below it, so the next click is at 390.
    events->Click(Vector2(150, 415));
    events->Click(Vector2(150, 390));  // item 0
    EXPECT_EQ(log, std::vector<std::string>{"0:cdn-a"});
}

TEST_F(UIWidgetsTest, ToggleCallsBeforeChangedAfterInOrder) {
    auto* toggle = Widget<UIToggle>("Toggle", Rect(0, 0, 50, 50));
    // The old state is still visible here, hence "before:off", while onChanged already sees "on".
    toggle->beforeClick = [&](UIToggle* t) { log.push_back(std::string("before:") + (t->isOn() ? "on" : "off")); };
    toggle->onChanged = [&](UIToggle* t) { log.push_back(std::string("changed:") + (t->isOn() ? "on" : "off")); };
    toggle->afterClick = [&](UIToggle*) { log.push_back("after"); };
    runtime.Step();
    events->Click(Vector2(25, 25));
    EXPECT_EQ(log, (std::vector<std::string>{"before:off", "changed:on", "after"}));
}

TEST_F(UIWidgetsTest, AFailingScriptCallbackIsLoggedAndTheWidgetGoesOn) {
    auto* toggle = Widget<UIToggle>("Toggle", Rect(0, 0, 50, 50));
    // An exception here must neither cancel the click nor keep onChanged from running.
    toggle->beforeClick = [](UIToggle*) { throw std::runtime_error("before failed"); };
    toggle->onChanged = [](UIToggle*) { throw std::runtime_error("changed failed"); };
    runtime.Step();
    // The capture starts after the first frame, so it holds only what the click logs.
    Engine::LogCapture capture;
    events->Click(Vector2(25, 25));
    EXPECT_TRUE(toggle->isOn());
    EXPECT_TRUE(capture.Contains(Engine::LogType::Exception, "before failed"));
    EXPECT_TRUE(capture.Contains(Engine::LogType::Exception, "changed failed"));
}

}  // namespace
}  // namespace Kestrune::UI::Tests

namespace Kestrune::UI::Tests {
namespace {

TEST_F(UIWidgetsTest, InputFieldReportsChangesAndTheEndOfAnEdit) {
    auto* field = Widget<UIInputField>("Input_Name", Engine::Rect(0, 0, 200, 30));
    field->onChanged = [&](UIInputField* f) { log.push_back("changed:" + f->text()); };
    field->onSubmit = [&](UIInputField* f) { log.push_back("submit:" + f->text()); };
    runtime.Step();
    // The field needs the focus before it takes typed text and before a submit can reach it.
    events->Click(Engine::Vector2(100, 15));
    field->Type("hi");
    EXPECT_TRUE(events->SendSubmit());
    // Typing "hi" in one call is reported as one change, not one for each letter.
    EXPECT_EQ(log, (std::vector<std::string>{"changed:hi", "submit:hi"}));
}

}  // namespace
}  // namespace Kestrune::UI::Tests
