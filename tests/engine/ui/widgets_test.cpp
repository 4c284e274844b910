/*
 * Runs toggles, sliders, dropdowns and input fields through simulated clicks and drags on the
 * fixture's canvas. Each widget needs an Image for the pointer to hit, which Box adds unless told
 * otherwise. Listeners collect the reported changes, so the tests check both the final state and
 * how often it was announced. Widgets that finish work in the frame update, such as the dropdown
 * list, are checked after a runtime step.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/ui/dropdown.h"
#include "engine/ui/input_field.h"
#include "engine/ui/slider.h"
#include "engine/ui/toggle.h"
#include "tests/engine/ui/ui_test_support.h"

namespace Engine::UiTests {
namespace {

class WidgetsTest : public UiFixture {};

TEST_F(WidgetsTest, ToggleFlipsOnClickAndReportsEachChange) {
    GameObject* go = Box("Toggle", nullptr, Rect(0, 0, 50, 50));
    auto* toggle = go->AddComponent<Toggle>();
    GameObject* check = Box("Check", go->transform(), Rect(0, 0, 10, 10));
    toggle->graphic = check->GetComponent<Image>();
    std::vector<bool> changes;
    toggle->onValueChanged.Add([&](bool on) { changes.push_back(on); });
    events->Click(Vector2(25, 25));
    events->Click(Vector2(25, 25));
    // The two clicks leave the toggle off. This call turns it on silently, so the SetIsOn below
    // finds nothing to change and the log stays at two entries.
    toggle->SetIsOnWithoutNotify(true);
    toggle->SetIsOn(true);  // no change, no report
    EXPECT_EQ(changes, (std::vector<bool>{true, false}));
    EXPECT_TRUE(check->GetComponent<Image>()->enabled());
}

TEST_F(WidgetsTest, ToggleGroupKeepsOneOn) {
    auto* group = GameObject::Create("Group")->AddComponent<ToggleGroup>();
    std::vector<Toggle*> toggles;
    for (int i = 0; i < 3; ++i) {
        // The boxes start at x = 0, 100 and 200 and are 50 wide, so clicks at x = 25 and x = 125
        // hit the first and second toggle.
        auto* t = Box("T" + std::to_string(i), nullptr, Rect(i * 100.0f, 0, 50, 50))->AddComponent<Toggle>();
        t->SetGroup(group);
        toggles.push_back(t);
    }
    events->Click(Vector2(25, 25));
    events->Click(Vector2(125, 25));
    EXPECT_FALSE(toggles[0]->isOn());
    EXPECT_TRUE(toggles[1]->isOn());
    events->Click(Vector2(125, 25));  // the last one on stays on
    EXPECT_TRUE(toggles[1]->isOn());
    // Only with this flag may a click turn off the last toggle that is on.
    group->allowSwitchOff = true;
    events->Click(Vector2(125, 25));
    EXPECT_FALSE(group->AnyTogglesOn());
}

struct SliderCase {
    const char* name;
    float min, max;
    bool whole;
    SliderDirection direction;
    float clickX, clickY;  // in a 200 x 200 slider at the origin
    float expected;
};

TEST_F(WidgetsTest, SliderTakesTheValueAtThePointer) {
    // The value is the pointer's share of the length, mapped to the range: for Range, 100 / 200 =
    // 0.5 gives 10 + 0.5 * 10 = 15. RightToLeft takes one minus the share, 1 - 50 / 200 = 0.75,
    // and BottomToTop uses y instead of x.
    const SliderCase cases[] = {
        {"Quarter", 0, 1, false, SliderDirection::LeftToRight, 50, 10, 0.25f},
        {"Range", 10, 20, false, SliderDirection::LeftToRight, 100, 10, 15},
        {"WholeNumbers", 0, 10, true, SliderDirection::LeftToRight, 130, 10, 7},  // 6.5 rounds up
        {"Reversed", 0, 1, false, SliderDirection::RightToLeft, 50, 10, 0.75f},
        {"Vertical", 0, 1, false, SliderDirection::BottomToTop, 10, 150, 0.75f},
        {"Edge", 0, 1, false, SliderDirection::LeftToRight, 200, 10, 1},
    };
    for (const SliderCase& c : cases) {
        GameObject* go = Box(std::string("Slider") + c.name, nullptr, Rect(0, 0, 200, 200));
        auto* slider = go->AddComponent<Slider>();
        slider->SetMinValue(c.min);
        slider->SetMaxValue(c.max);
        slider->SetWholeNumbers(c.whole);
        slider->direction = c.direction;
        std::vector<float> reported;
        // Listening starts after the setup calls, so any change they cause is not counted and the
        // click must give exactly one report.
        slider->onValueChanged.Add([&](float v) { reported.push_back(v); });
        events->Click(Vector2(c.clickX, c.clickY));
        EXPECT_FLOAT_EQ(slider->value(), c.expected) << c.name;
        ASSERT_EQ(reported.size(), 1u) << c.name;
        EXPECT_FLOAT_EQ(reported[0], c.expected) << c.name;
        // All cases use the same rectangle, so each slider has to be gone before the next one is
        // clicked.
        DestroyImmediate(go);
    }
}

TEST_F(WidgetsTest, SliderClampsAndDragsAndFillsItsRectangle) {
    GameObject* go = Box("Slider", nullptr, Rect(0, 0, 100, 20));
    auto* slider = go->AddComponent<Slider>();
    // The fill has no Image, so it cannot take the pointer from the slider.
    GameObject* fill = Box("Fill", go->transform(), Rect(0, 0, 0, 0), false);
    slider->fillRect = fill->GetComponent<RectTransform>();
    // The default range ends at 1, so 5 is clamped to it.
    slider->SetValue(5);
    EXPECT_FLOAT_EQ(slider->value(), 1);
    // NaN compares false with every number and can slip through a plain clamp; here it must end at
    // the minimum.
    slider->SetValue(std::numeric_limits<float>::quiet_NaN());
    EXPECT_FLOAT_EQ(slider->value(), 0);
    events->Drag(Vector2(10, 10), Vector2(60, 10));
    EXPECT_FLOAT_EQ(slider->value(), 0.6f);
    // The fill follows the value through its anchor: 60 of 100 pixels puts the right anchor at 0.6
    // of the parent.
    EXPECT_FLOAT_EQ(fill->GetComponent<RectTransform>()->anchorMax.x, 0.6f);
    slider->interactable = false;
    events->Click(Vector2(90, 10));
    EXPECT_FLOAT_EQ(slider->value(), 0.6f);
}

TEST_F(WidgetsTest, DropdownOpensItsListAndSelectsTheClickedItem) {
    GameObject* go = Box("Dropdown", nullptr, Rect(100, 400, 200, 30));
    auto* dropdown = go->AddComponent<Dropdown>();
    auto* caption = Box("Caption", go->transform(), Rect(0, 0, 200, 30), false)->AddComponent<Text>();
    dropdown->captionText = caption;
    dropdown->AddOptions(std::vector<std::string>{"North", "South", "East"});
    // -1 stands for no selection and has an empty text.
    dropdown->SetValueWithoutNotify(-1);
    EXPECT_EQ(dropdown->selectedText(), "");
    std::vector<int> changes;
    dropdown->onValueChanged.Add([&](int v) { changes.push_back(v); });

    events->Click(Vector2(150, 415));
    ASSERT_TRUE(dropdown->IsExpanded());
    // Items hang below the dropdown, 20 high each: item 1 spans y 360..380.
    events->Click(Vector2(150, 370));
    // The step lets the list finish closing before the state is read.
    runtime.Step();
    EXPECT_FALSE(dropdown->IsExpanded());
    EXPECT_EQ(dropdown->value(), 1);
    EXPECT_EQ(caption->text(), "South");
    EXPECT_EQ(changes, std::vector<int>{1});

    // A click outside the open list closes it without a change and reaches nothing else.
    GameObject* other = Box("Other", nullptr, Rect(600, 100, 50, 50));
    // The toggle lies right under the coming outside click, so it would turn on if the open list
    // let the click through.
    auto* otherToggle = other->AddComponent<Toggle>();
    events->Click(Vector2(150, 415));
    ASSERT_TRUE(dropdown->IsExpanded());
    events->Click(Vector2(625, 125));
    runtime.Step();
    EXPECT_FALSE(dropdown->IsExpanded());
    EXPECT_FALSE(otherToggle->isOn());
    EXPECT_EQ(changes, std::vector<int>{1});
}

TEST_F(WidgetsTest, DropdownValueStaysInRange) {
    auto* dropdown = Box("Dropdown", nullptr, Rect(0, 0, 100, 20))->AddComponent<Dropdown>();
    dropdown->SetValue(3);
    EXPECT_EQ(dropdown->value(), -1);  // no options: none
    dropdown->AddOptions(std::vector<std::string>{"a", "b"});
    // Too large a value lands on the last option, index 1 of two, while any negative value becomes
    // -1.
    dropdown->SetValue(7);
    EXPECT_EQ(dropdown->value(), 1);
    EXPECT_EQ(dropdown->selectedText(), "b");
    dropdown->SetValue(-4);
    EXPECT_EQ(dropdown->value(), -1);
    dropdown->SetValue(1);
    // An index left over from the removed options would point at nothing, so clearing them also
    // drops the selection.
    dropdown->ClearOptions();
    EXPECT_EQ(dropdown->value(), -1);
}

}  // namespace
}  // namespace Engine::UiTests

namespace Engine::UiTests {
namespace {

TEST_F(WidgetsTest, InputFieldEditsWhileFocusedAndEndsTheEditOnDeselect) {
    GameObject* go = Box("Input", nullptr, Rect(0, 0, 200, 30));
    auto* field = go->AddComponent<InputField>();
    auto* label = Box("Label", go->transform(), Rect(0, 0, 200, 30), false)->AddComponent<Text>();
    auto* hint = Box("Hint", go->transform(), Rect(0, 0, 200, 30), false)->AddComponent<Text>();
    // Both texts cover the whole field; without this they, and not the field's own Image, would be
    // hit first.
    hint->raycastTarget = label->raycastTarget = false;
    field->textComponent = label;
    field->placeholder = hint;
    field->characterLimit = 4;
    std::vector<std::string> changes, ends;
    field->onValueChanged.Add([&](const std::string& s) { changes.push_back(s); });
    field->onEndEdit.Add([&](const std::string& s) { ends.push_back(s); });

    field->Type("ignored");  // not focused
    events->Click(Vector2(100, 15));
    ASSERT_TRUE(field->isFocused());
    field->Type("ab");
    // The first two bytes are one character in UTF-8. With "ab" already there, the limit of 4
    // leaves room for that character and "x", so "yz" is dropped. Backspace then removes the "x".
    field->Type("\xC3\xA9xyz");  // the limit counts characters
    field->Backspace();
    EXPECT_EQ(field->text(), "ab\xC3\xA9");
    EXPECT_EQ(label->text(), "ab\xC3\xA9");
    EXPECT_FALSE(hint->enabled());
    events->Click(Vector2(600, 600));  // elsewhere: deselected
    EXPECT_FALSE(field->isFocused());
    // Three accepted edits give three reports. The text typed before the focus gives none, and the
    // end of the edit is reported once, with the final text.
    EXPECT_EQ(changes, (std::vector<std::string>{"ab", "ab\xC3\xA9x", "ab\xC3\xA9"}));
    EXPECT_EQ(ends, std::vector<std::string>{"ab\xC3\xA9"});
    field->interactable = false;
    events->Click(Vector2(100, 15));
    EXPECT_FALSE(field->isFocused());
}

}  // namespace
}  // namespace Engine::UiTests
