// The widgets' script callbacks and the state-switching helpers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/transform.h"
#include "engine/ui/graphic.h"
#include "kestrune/ui/widgets/graphic_color_helper.h"
#include "kestrune/ui/widgets/multi_style.h"
#include "kestrune/ui/widgets/ui_button_helper.h"
#include "kestrune/ui/widgets/ui_easy_command.h"
#include "kestrune/ui/widgets/ui_rect_transform_helper.h"
#include "kestrune/ui/widgets/ui_slider.h"
#include "kestrune/ui/widgets/ui_toggle.h"
#include "kestrune/ui/widgets/ui_toggle_change.h"
#include "tests/ui/support/ui_fixture.h"

namespace Kestrune::UI::Tests {
namespace {

using Engine::GameObject;
using Engine::Rect;
using Engine::Vector2;

class UIHelpersTest : public UiFixture {
protected:
    UIHelpersTest() { MakeScreen(); }
    // Builds an event whose one listener appends the tag to log, so a test sees which events
    // fired, in what order and how often. The tag is copied into the listener, while the log
    // belongs to the fixture.
    PersistentEvent Logging(std::string tag) {
        PersistentEvent e;
        e.Add([this, tag] { log.push_back(tag); });
        return e;
    }
    std::vector<std::string> log;
};

TEST_F(UIHelpersTest, ATemplatesAuthoredListenerStaysBesideTheScriptCallback) {
    auto* slider = Box("Slider", nullptr, Rect(0, 0, 100, 20))->AddComponent<UISlider>();
    // Persistent listeners outlast the first frame, unlike those added with Add. Both kinds are
    // registered here so that the log shows which one is dropped.
    slider->onValueChanged.AddPersistent([&](float) { log.push_back("authored"); });
    slider->onValueChanged.Add([&](float) { log.push_back("run-time"); });
    slider->onChanged = [&](UISlider* s) {
        // Scaling to a whole number keeps the expected text short: 0.5 * 10 gives "5".
        log.push_back("onChanged " + std::to_string(int(s->value() * 10)));
    };
    runtime.Step();  // the first frame drops the run-time listener
    slider->SetValue(0.5f);
    EXPECT_EQ(log, (std::vector<std::string>{"authored", "onChanged 5"}));
}

TEST_F(UIHelpersTest, AToggleChangeFollowsTheToggleAndSurvivesItsFirstFrame) {
    GameObject* go = Box("Toggle", nullptr, Rect(0, 0, 20, 20));
    go->AddComponent<Engine::Image>();
    auto* toggle = go->AddComponent<UIToggle>();
    auto* change = go->AddComponent<UIToggleChange>();
    change->_isOn = Logging("on");
    change->_isNotOn = Logging("off");
    // The frame runs before the click, so the link from the toggle to the change component must
    // still be in place after it.
    runtime.Step();
    events->Click(Vector2(10, 10));
    // A change made by code must fire the events just as the click does.
    toggle->SetIsOn(false);
    EXPECT_EQ(log, (std::vector<std::string>{"on", "off"}));
}

TEST_F(UIHelpersTest, SwitchScaleKeepsTheRectangleHitTestable) {
    GameObject* go = Box("Panel", nullptr, Rect(0, 0, 50, 50));
    go->AddComponent<Engine::Image>();
    auto* helper = go->AddComponent<UIRectTransformHelper>();
    RectTransformData big;
    big.Scale.Scale = Vector2(2, 2);
    helper->UIRectransforms = {big};
    // The list holds a single entry, so 0 is the only valid index.
    helper->SwitchScale(5);  // out of range: nothing
    EXPECT_EQ(go->transform()->localScale(), Engine::Vector3(1, 1, 1));
    helper->SwitchScale(0);
    // The data has only x and y, so z keeps its 1.
    EXPECT_EQ(go->transform()->localScale(), Engine::Vector3(2, 2, 1));
    // The panel was 50 wide and high, so this point is hit only if the raycast takes the scale
    // into account.
    EXPECT_EQ(events->RaycastAt(Vector2(90, 90)).gameObject.Get(), go);  // covers 0..100 now
    // Just past the scaled edge at 100, and nothing lies behind the panel.
    EXPECT_EQ(events->RaycastAt(Vector2(110, 10)).gameObject.Get(), nullptr);
}

TEST_F(UIHelpersTest, ButtonStatesRespectInteractivity) {
    GameObject* go = Box("Button", nullptr, Rect(0, 0, 50, 50));
    auto* e = go->AddComponent<UIEvent>();
    auto* helper = go->AddComponent<UIButtonHelper>();
    using S = UIButtonHelper::ButtonState;
    // Disable is listed twice on purpose: the first entry of a state is the one that fires.
    helper->buttonStateInfos = {{S::Common, Logging("common")},
                                {S::Press, Logging("press")},
                                {S::Disable, Logging("disable 1")},
                                {S::Disable, Logging("disable 2")},
                                {S::Highlight, Logging("highlight")}};
    // The next three calls together may log one line only, "disable 1". The press event must not
    // fire while the button is not interactive, whether asked for by enum or by number.
    e->SetInteractive(false);
    helper->SwitchButtonState(S::Press);
    helper->SwitchButtonState(1);
    helper->AutoState();
    e->SetInteractive(true);
    e->SetHighlight(true);
    // Highlight is set and the button is interactive again, so the automatic state is now
    // Highlight.
    helper->AutoState();
    helper->SwitchButtonState(1);
    // No state has the number -1, so nothing is added after "press".
    helper->SwitchButtonState(-1);
    EXPECT_EQ(log, (std::vector<std::string>{"disable 1", "highlight", "press"}));
}

TEST_F(UIHelpersTest, StylesFireOnlyOnActivation) {
    auto* style = Box("Tab", nullptr, Rect(0, 0, 10, 10))->AddComponent<MultiStyle>();
    // Of two styles with the same name the later one wins, so Red means the red2 events. The blank
    // name cannot be applied.
    style->_Styles = {{"Red", Logging("red on"), Logging("red off")},
                      {"  ", Logging("blank on"), {}},
                      {"Red", Logging("red2 on"), Logging("red2 off")}};
    style->Awake();       // authored before creation in content; here the styles come after it
    // The flag is set without firing an event, since there is no style to take one from yet.
    style->OnActivate();  // no current style: only the flag
    EXPECT_TRUE(style->_IsActivate);
    style->ApplyStyle("Red");
    style->ApplyStyle("  ");  // not in the map: Red stays
    style->ApplyActivateState();
    style->OnInactivate();
    // Each event shows up once, although ApplyStyle ran twice and ApplyActivateState after it.
    EXPECT_EQ(log, (std::vector<std::string>{"red2 on", "red2 off"}));
}

TEST_F(UIHelpersTest, EasyCommandsAndColorHelperSwitchLooks) {
    GameObject* go = Box("Icon", nullptr, Rect(0, 0, 10, 10));
    auto* image = go->AddComponent<UIImage>();
    auto* colors = go->AddComponent<GraphicColorHelper>();
    colors->colors = {Engine::Color(1, 0, 0, 1)};
    colors->SwitchColor(0);
    // Index 1 is past the only colour, so the image stays red.
    colors->SwitchColor(1);
    EXPECT_EQ(image->color, Engine::Color(1, 0, 0, 1));
    auto* command = go->AddComponent<UIEasyCommand>();
    command->_Image = image;
    command->_RectTransform = go->GetComponent<Engine::RectTransform>();
    // These channels run from 0 to 255, while Engine::Color runs from 0 to 1, so this is opaque
    // white.
    command->_Colors = {{255, 255, 255, 255}};
    command->_Vector2 = {Vector2(20, 30)};
    command->SetImageColor(0);
    // Only alpha changes; the white set just before must remain.
    command->SetImageAlpha(0.5f);
    EXPECT_EQ(image->color, Engine::Color(1, 1, 1, 0.5f));
    command->SetTextAlpha(0.1f);  // no text: nothing
    command->SetOffsetMax(0);
    EXPECT_EQ(command->_RectTransform->offsetMax(), Vector2(20, 30));
    // Moving the upper corner leaves the lower one where it was, so the size becomes 20 x 30.
    EXPECT_EQ(command->_RectTransform->offsetMin(), Vector2(0, 0));
    // Index 3 is out of range. The size checked next is the one SetOffsetMax left behind.
    command->SetSize(3);
    EXPECT_EQ(command->_RectTransform->sizeDelta, Vector2(20, 30));
}

}  // namespace
}  // namespace Kestrune::UI::Tests
