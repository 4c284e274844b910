/*
 * Exercises a UI panel built by hand on a bare UI object: its sorting order, its lookups by name,
 * its placeholder replacement, and the calls it makes while it is initialized, opened and closed.
 * The fixture makes the panel before the test body runs; a test then fills the panel's element
 * lists itself or assigns callbacks, several of which append to one shared log so that a single
 * comparison checks both which calls came and in what order. The last test needs no panel and
 * drives the text replacer alone.
 */
#include "kestrune/ui/panels/ui_panel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/log/log_capture.h"
#include "kestrune/ui/panels/text_key_replacer.h"
#include "kestrune/ui/root/kes_ui.h"
#include "tests/ui/support/ui_fixture.h"

namespace Kestrune::UI::Tests {
namespace {

using Engine::GameObject;

class UIPanelTest : public UiFixture {
protected:
    UIPanelTest() {
        panelObject = Engine::CreateUIObject("UIPatch");
        panel = panelObject->AddComponent<UIPanel>();
    }
    // The new child is only parented, under the panel unless another parent is given. It is not
    // entered in any list of the panel, so a test has to assign the list before a Find call can
    // return it.
    template <class T>
    T* Child(const std::string& name, GameObject* parent = nullptr) {
        GameObject* go = Engine::CreateUIObject(name, (parent ? parent : panelObject)->transform());
        return go->AddComponent<T>();
    }
    GameObject* panelObject = nullptr;
    UIPanel* panel = nullptr;
    std::vector<std::string> log;
};

TEST_F(UIPanelTest, SortingOrderByLayer) {
    const std::pair<EUILayer, int> cases[] = {{EUILayer::Bottom, 0},      {EUILayer::Normal, 1000},
                                              {EUILayer::NormalCheck, 2000}, {EUILayer::Hint, 3025},
                                              {EUILayer::Check, 4000},     {EUILayer::Top, 5999}};
    EXPECT_EQ(panel->SortingOrder(), 1000);  // default: Normal, order 0
    for (auto [layer, expected] : cases) {
        panel->Layer = layer;
        // The last three digits are the order inside the layer: 3025 gives order 25 on a base of
        // 3000, and 5999 gives 999 on a base of 5000. The same panel is rewritten for each row, so
        // a sorting order kept from the row before would fail.
        panel->OrderInLayer = expected % 1000;
        EXPECT_EQ(panel->SortingOrder(), expected);
    }
}

TEST_F(UIPanelTest, FindsTheFirstLiveElementOfAName) {
    UIText* dead = Child<UIText>("Text_Message");
    UIText* live = Child<UIText>("Text_Message");
    UIText* tip = Child<UIText>("Text_Tip");
    // The order of the list matters: the element about to be destroyed stands before the live one
    // of the same name, and the null entry is last, so a search that matches nothing has to get
    // past both.
    panel->texts = {dead, live, tip, nullptr};
    Engine::DestroyImmediate(dead->gameObject());
    EXPECT_EQ(panel->FindText("Text_Message"), live);
    EXPECT_EQ(panel->FindText("Text_Tip"), tip);
    EXPECT_EQ(panel->FindText("text_tip"), nullptr);  // ordinal
    EXPECT_EQ(panel->FindText(""), nullptr);

    GameObject* mask = Engine::CreateUIObject("Image_Mask", panelObject->transform());
    panel->objects = {mask};
    EXPECT_EQ(panel->FindObject("Image_Mask"), mask);
    // The mask is still a child of the panel here. The null result below shows that lookups read
    // the lists and do not walk the hierarchy.
    panel->objects.clear();
    EXPECT_EQ(panel->FindObject("Image_Mask"), nullptr);

    auto* slider = Child<UISlider>("Slider_Progress");
    auto* dropdown = Child<UIDropdown>("Dropdown_CDN");
    auto* bg = Child<UIRawImage>("RawImage_BG1");
    auto* button = Child<UIEvent>("ButtonConfirm");
    panel->sliders = {slider};
    panel->dropdowns = {dropdown};
    panel->rawImages = {bg};
    panel->events = {button};
    EXPECT_EQ(panel->FindSlider("Slider_Progress"), slider);
    EXPECT_EQ(panel->FindDropdown("Dropdown_CDN"), dropdown);
    EXPECT_EQ(panel->FindRawImage("RawImage_BG1"), bg);
    EXPECT_EQ(panel->FindRawImage("RawImage_BG2"), nullptr);
    EXPECT_EQ(panel->FindEvent("ButtonConfirm"), static_cast<UILuaEvent*>(button));
    // The name exists, but only in the events list. Each kind of element is looked up in its own
    // list.
    EXPECT_EQ(panel->FindToggle("ButtonConfirm"), nullptr);
}

TEST_F(UIPanelTest, InitializeReplacesPlaceholdersEverywhereAndHides) {
    LoadSettings();
    // The panel is never handed this root; it finds the getter by itself. The getter is assigned
    // once AddComponent has returned, and must be there before Initialize, which does the
    // replacing.
    Engine::CreateUIObject("KesUI")->AddComponent<KesUI>()->TextGetter = [](int32_t key) {
        return key == 1024 ? std::string("Update") : "#" + std::to_string(key);
    };
    UIText* title = Child<UIText>("Title");
    GameObject* hidden = Engine::CreateUIObject("Hidden", panelObject->transform());
    UIText* inner = Child<UIText>("Inner", hidden);
    // Inactive children must have their placeholders replaced too, since parts of a panel may be
    // shown long after it was initialized.
    hidden->SetActive(false);
    title->SetText("[@1024@]");
    // Covers four cases in one text: a plain key, a non-numeric one that does not match and stays,
    // digits too large for int32_t (the maximum is 2147483647), and two placeholders side by side
    // that each need their own pair of @ signs.
    inner->SetText("@1@ and @x@ and @99999999999@ and @2@@3@");
    panel->OnInitialize = [&] { log.push_back("init"); };
    panel->VisibleSetter = [&](bool v) { log.push_back(v ? "setter:true" : "setter:false"); };
    panel->OnInvisible = [&](const UIPanel::Args& a) { log.push_back("invisible:" + std::to_string(a.size())); };
    panel->Initialize();
    EXPECT_EQ(title->text(), "[Update]");
    EXPECT_EQ(inner->text(), "#1 and @x@ and  and #2#3");  // overflowing keys give ""
    // The order is fixed: the initialize callback runs while the panel has not yet been hidden,
    // then hiding calls the setter, then the invisible callback with no arguments.
    EXPECT_EQ(log, (std::vector<std::string>{"init", "setter:false", "invisible:0"}));
    EXPECT_FALSE(panelObject->activeSelf());
    EXPECT_FALSE(panel->Visible());
}

// No root object exists in this test, so there is nobody to ask for a text. The placeholder is
// still removed and just the brackets around it remain.
TEST_F(UIPanelTest, WithoutAGetterPlaceholdersBecomeEmpty) {
    LoadSettings();
    UIText* title = Child<UIText>("Title");
    title->SetText("[@1024@]");
    panel->ReplaceUIText();
    EXPECT_EQ(title->text(), "[]");
}

TEST_F(UIPanelTest, CloseThenOpenCallsBackAfterTheActiveFlagChanged) {
    panel->OnVisible = [&](const UIPanel::Args& a) {
        log.push_back("visible:" + std::to_string(a.size()) + (panelObject->activeSelf() ? ":active" : ":inactive"));
    };
    panel->OnInvisible = [&](const UIPanel::Args& a) {
        log.push_back("invisible:" + std::to_string(a.size()) + (panelObject->activeSelf() ? ":active" : ":inactive"));
    };
    // The sizes 2, 1 and 0 mark the three calls, so the log shows which call's arguments reached
    // which callback.
    panel->Close(UIPanel::Args(2));
    panel->Open(UIPanel::Args(1));
    panel->Open();  // opening an open panel runs everything again
    EXPECT_EQ(log, (std::vector<std::string>{"invisible:2:inactive", "visible:1:active", "visible:0:active"}));
}

TEST_F(UIPanelTest, WritingVisibleOnlyCallsTheSetter) {
    // Closing comes before the callbacks are assigned, so the panel starts out hidden and inactive
    // and nothing of this call gets into the log.
    panel->Close();
    std::vector<bool> setter;
    panel->VisibleSetter = [&](bool v) { setter.push_back(v); };
    panel->OnVisible = [&](const UIPanel::Args&) { log.push_back("visible"); };
    panel->SetVisible(true);
    EXPECT_TRUE(panel->Visible());
    // The visible flag and the object's active state can differ: SetVisible writes the flag and
    // calls the setter, while Open and Close also switch the object and run the callbacks.
    EXPECT_FALSE(panelObject->activeSelf());
    EXPECT_EQ(setter, std::vector<bool>{true});
    EXPECT_TRUE(log.empty());
}

TEST_F(UIPanelTest, CallbackErrorsAreLoggedButTheSetterErrorReachesTheCaller) {
    Engine::LogCapture capture;
    panel->OnVisible = [](const UIPanel::Args&) { throw std::runtime_error("visible failed"); };
    // The exception is caught inside Open, which returns normally with the object already active.
    panel->Open();
    EXPECT_TRUE(capture.Contains(Engine::LogType::Exception, "visible failed"));
    EXPECT_TRUE(panelObject->activeSelf());
    panel->VisibleSetter = [](bool) { throw std::runtime_error("setter failed"); };
    // The setter's exception is not caught, so a caller that handles it must reckon with a panel
    // whose visible flag has already changed.
    EXPECT_THROW(panel->Close(), std::runtime_error);
    EXPECT_FALSE(panel->Visible());  // changed before the setter ran
}

TEST_F(UIPanelTest, CanvasGroupAndRectTransformAreFetchedAgainWhenGone) {
    // A null result must not be remembered, because the component is added only after this first
    // query.
    EXPECT_EQ(panel->CanvasGroup(), nullptr);
    auto* group = panelObject->AddComponent<Engine::CanvasGroup>();
    EXPECT_EQ(panel->CanvasGroup(), group);
    EXPECT_EQ(panel->RectTransform(), panelObject->GetComponent<Engine::RectTransform>());
}

TEST(TextKeyReplacerTest, ReplacesInOnePassAndRejectsBadPatterns) {
    const TextKeyReplacer replacer("@(\\d+)@");
    // Key 1 gives a text that itself looks like a placeholder. A second pass over the result would
    // turn it into "two".
    auto textOf = [](int32_t key) { return key == 1 ? std::string("@2@") : std::string("two"); };
    EXPECT_EQ(replacer.Replace("a@1@b@2@", textOf), "a@2@btwo");  // replacements are not searched again
    EXPECT_EQ(replacer.Replace("", textOf), "");
    // Bytes of a multi-byte UTF-8 character pass through unchanged around a match.
    EXPECT_EQ(replacer.Replace("\xE4\xB8\xAD@2@", textOf), "\xE4\xB8\xADtwo");
    // This pattern matches the empty string and has no capture group. If the getter were asked for
    // such a match, "two" would show up in the result.
    const TextKeyReplacer empty("x*");  // empty matches do not loop
    EXPECT_EQ(empty.Replace("ab", textOf), "ab");
    // The pattern is compiled in the constructor, so a bad one is reported before any text is
    // touched.
    EXPECT_THROW(TextKeyReplacer("(unclosed"), std::invalid_argument);
}

}  // namespace
}  // namespace Kestrune::UI::Tests
