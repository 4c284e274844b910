/*
 * Checks that a script can ask a text which link lies under a pointer press, and that a missing
 * event gives a script error.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/ui/event_data.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text_resources.h"
#include "kestrune/ui/text/ui_text.h"
#include "kestrune/ui/text_resources/text_resources_provider.h"
#include "tests/integration/script_errors/app_vm.h"

namespace Kestrune::UI::Tests {
namespace {

TEST(UITextScriptTest, ScriptsFindTheLinkUnderThePress) {
    Testing::AppVM app;
    app.go->AddComponent<Engine::RectTransform>();
    auto* text = app.go->AddComponent<UIText>();
    // The first text component installs the client's provider.
    EXPECT_NE(dynamic_cast<TextResourcesProvider*>(Engine::TextResources::provider()), nullptr);
    auto* rt = app.go->GetComponent<Engine::RectTransform>();
    rt->anchorMin = rt->anchorMax = rt->pivot = Engine::Vector2::zero;
    rt->sizeDelta = Engine::Vector2(300, 40);
    text->fontSize = 20;
    text->SetText("Buy <link=\"item1\">Sword</link> now");
    auto press = std::make_shared<Engine::PointerEventData>();
    // Characters are 10 wide here, so "Buy " puts the link between x = 40 and 90, and 45 falls on
    // its first letter.
    press->pressPosition = Engine::Vector2(45, 30);
    app.vm.SetGlobal("text", text);
    app.vm.SetGlobal("press", press);
    EXPECT_EQ(app.Lua("return text:FindLink(press)"), "item1");
    // The script's global shares this event, so moving the press to x = 5, over the "B", is enough
    // for the next call.
    press->pressPosition = Engine::Vector2(5, 30);
    EXPECT_EQ(app.Lua("return text:FindLink(press)"), "");
    EXPECT_EQ(app.Lua("return text:FindLink(nil)"), "error: FindLink: the event data is none");
}

}  // namespace
}  // namespace Kestrune::UI::Tests
