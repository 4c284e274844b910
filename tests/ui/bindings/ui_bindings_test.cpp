/*
 * Checks that Lua scripts and C++ see the same panel, widgets and UI root. The fixture builds a
 * panel with one button, slider, dropdown and text, and hands it to the VM as the global `panel`.
 * Tests run a script, then compare widget state read in C++ with Lua globals read through Eval.
 * Those globals last between scripts because each test keeps one VM.
 */
#include <gtest/gtest.h>

#include "engine/script/class_stack.h"
#include "engine/script/lua_vm.h"
#include "engine/script/script_error.h"
#include "engine/ui/graphic.h"
#include "kestrune/ui/panels/ui_panel.h"
#include "kestrune/ui/root/kes_ui.h"
#include "tests/integration/support/application_registration.h"
#include "tests/ui/support/ui_fixture.h"

namespace Kestrune::UI::Tests {
namespace {

using Engine::Rect;

class UiBindingsTest : public UiFixture {
protected:
    UiBindingsTest() {
        Testing::RegisterApplicationOnce();
        vm.RegisterTypes(Engine::TypeRegistry::Instance());
        MakeScreen();
        Engine::GameObject* root = Box("UIPatch", nullptr, Rect(0, 0, 1280, 720));
        panel = root->AddComponent<UIPanel>();
        Engine::GameObject* confirm = Box("ButtonConfirm", root->transform(), Rect(0, 0, 100, 40));
        confirm->AddComponent<Engine::Image>();
        // The component lists are filled by hand here. The object names matter too, since the
        // scripts find the widgets by them.
        panel->events = {confirm->AddComponent<UIEvent>()};
        panel->sliders = {Box("Slider_Progress", root->transform(), Rect(200, 0, 100, 20))->AddComponent<UISlider>()};
        panel->dropdowns = {Box("Dropdown_CDN", root->transform(), Rect(400, 0, 100, 20))->AddComponent<UIDropdown>()};
        panel->texts = {Box("Text_Message", root->transform(), Rect(0, 100, 300, 20))->AddComponent<UIText>()};
        vm.SetGlobal("panel", panel);
    }
    // Wraps one Lua expression in tostring, so numbers, booleans and nil can all be compared as
    // text. A script error is not caught here and leaves as a ScriptError.
    std::string Eval(const std::string& expression) {
        auto r = vm.DoString("return tostring(" + expression + ")");
        return r.empty() ? "" : r[0].ToString();
    }
    Engine::Script::LuaVM vm;
    UIPanel* panel = nullptr;
};

TEST_F(UiBindingsTest, ScriptsDriveAPanelAndItsWidgets) {
    // `clicked`, `opened`, `layer` and `missing` are deliberately not local: Eval runs as a
    // separate script and could not see locals.
    vm.DoString(R"(
        local ui = Kestrune.UI
        local button = panel:FindEvent("ButtonConfirm")
        button.Parameter = 42
        button:ClearListener()
        button:SetListener(ui.UIEventTrigger.PointerClick, function(e) clicked = e.Parameter end)
        panel:FindSlider("Slider_Progress").value = 0.5
        local d = panel:FindDropdown("Dropdown_CDN")
        d:ClearOptions() d:AddOption("north") d:AddOption("south")
        d.value = 1
        panel:FindText("Text_Message").text = "Checking"
        panel.OnVisible = function(args) opened = #args .. ":" .. tostring(args[2]) end
        panel:Open({"a", 7})
        layer = ui.EUILayer.Hint
        missing = panel:FindText("Nope") == nil
    )");
    // The middle of the 100 x 40 button; the other widgets lie outside this point.
    events->Click(Engine::Vector2(50, 20));
    EXPECT_EQ(Eval("clicked"), "42");
    EXPECT_FLOAT_EQ(panel->FindSlider("Slider_Progress")->value(), 0.5f);
    // Option indices start at 0, so value 1 selects "south" and option 0 is "north".
    EXPECT_EQ(panel->FindDropdown("Dropdown_CDN")->selectedText(), "south");
    EXPECT_EQ(Eval("panel:FindDropdown('Dropdown_CDN'):GetOptionText(0)"), "north");
    EXPECT_EQ(panel->FindText("Text_Message")->text(), "Checking");
    // The table given to Open reaches OnVisible as a Lua list counted from 1: two entries, the
    // second being 7.
    EXPECT_EQ(Eval("opened"), "2:7");
    EXPECT_EQ(Eval("layer"), "3");
    EXPECT_EQ(Eval("missing"), "true");
    EXPECT_EQ(Eval("panel.SortingOrder"), "1000");
}

TEST_F(UiBindingsTest, TheRootServesTextsToScripts) {
    LoadSettings();
    Engine::CreateUIObject("KesUI")->AddComponent<KesUI>();
    vm.DoString(R"(Kestrune.UI.KesUI.Instance.TextGetter = function(key) return "t" .. key end)");
    // The getter set by the script must serve C++ callers as well as scripts.
    EXPECT_EQ(KesUI::GetText(3), "t3");
    EXPECT_EQ(Eval("Kestrune.UI.KesUI.GetText(4)"), "t4");
}

TEST_F(UiBindingsTest, BadListenerArgumentsAreScriptErrors) {
    // 4 is the value of PointerClick, so only the listener is wrong: first a number in place of a
    // function, then none at all. The first error reaches C++ as an exception, the second is
    // caught by pcall inside Lua. Neither may leave a listener behind.
    EXPECT_THROW(vm.DoString(R"(panel:FindEvent("ButtonConfirm"):SetListener(4, 12))"), Engine::Script::ScriptError);
    EXPECT_EQ(Eval(R"(pcall(function() panel:FindEvent("ButtonConfirm"):SetListener(4) end))"), "false");
    EXPECT_EQ(panel->events[0]->ListenerCount(UIEventTrigger::PointerClick), 0u);
}

}  // namespace
}  // namespace Kestrune::UI::Tests
