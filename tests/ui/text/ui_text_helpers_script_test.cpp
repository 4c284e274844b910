/*
 * Drives the text helpers from Lua and checks the result on the C++ side, in the component's
 * fields and in its mesh. Each test puts the components on the application's object, hands one to
 * the script as a global and runs short snippets. A snippet's answer comes back as text, with
 * script errors as text that starts with "error:", so both outcomes are compared in the same way.
 */
#include <gtest/gtest.h>

#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "kestrune/ui/text/ui_text.h"
#include "kestrune/ui/text/ui_text_gradient_helper.h"
#include "tests/integration/script_errors/app_vm.h"

namespace Kestrune::UI::Tests {
namespace {

// Takes the corners row by row, upper then lower. The mesh goes round the quad instead, so `br`
// shows up at vertex 2 and `bl` at vertex 3.
Engine::VertexGradient Corners(Engine::Color tl, Engine::Color tr, Engine::Color bl, Engine::Color br) {
    return Engine::VertexGradient{tl, tr, bl, br};
}

TEST(UITextHelpersScriptTest, SwitchGradientSetsTheCornersTheMeshShows) {
    Testing::AppVM app;
    app.go->AddComponent<Engine::RectTransform>()->sizeDelta = Engine::Vector2(100, 20);
    auto* text = app.go->AddComponent<UIText>();
    auto* helper = app.go->AddComponent<UITextGradientHelper>();
    const Engine::Color red(1, 0, 0, 1), green(0, 1, 0, 1), blue(0, 0, 1, 1), clear(1, 1, 1, 0);
    // Two entries make 0 and 1 the valid indexes, so 2 and -1 lie just outside. The red corner has
    // no green, so a "1" for topLeft.g below shows that gradient 0 was not applied.
    helper->vertexGradients = {Corners(red, green, blue, clear), Corners(green, green, green, green)};
    text->SetText("A");
    app.vm.SetGlobal("helper", helper);

    // Out of range does nothing; the first gradient is not shown until the text enables it.
    EXPECT_EQ(
        app.Lua(
            "helper:SwitchGradient(2) helper:SwitchGradient(-1) return helper.text.colorGradient.topLeft.g"),
        "1");
    EXPECT_EQ(app.Lua("helper:SwitchGradient(0) return #helper.vertexGradients"), "2");
    EXPECT_EQ(text->colorGradient.topRight, green);
    // The gradient is stored by now, yet the glyph stays white while enableVertexGradient is off.
    EXPECT_EQ(text->mesh().vertices()[0].color, Engine::Color32(255, 255, 255, 255));
    app.Lua("helper.text.enableVertexGradient = true");
    // The mesh was already built above, so it is marked for a rebuild after the flag has changed.
    text->SetVerticesDirty();
    // Quad order: upper left, upper right, lower right, lower left.
    const auto v = text->mesh().vertices();
    ASSERT_EQ(v.size(), 4u);
    EXPECT_EQ(v[0].color, Engine::Color32(255, 0, 0, 255));
    EXPECT_EQ(v[1].color, Engine::Color32(0, 255, 0, 255));
    EXPECT_EQ(v[2].color, Engine::Color32(255, 255, 255, 0));
    EXPECT_EQ(v[3].color, Engine::Color32(0, 0, 255, 255));
    app.Lua("helper:SwitchGradient(1)");
    // No dirty call is needed this time: switching the gradient is enough for the next mesh to
    // show it.
    EXPECT_EQ(text->mesh().vertices()[2].color, Engine::Color32(0, 255, 0, 255));
}

TEST(UITextHelpersScriptTest, OutlineAndFontStyleComeFromBytes) {
    Testing::AppVM app;
    app.go->AddComponent<Engine::RectTransform>();
    auto* text = app.go->AddComponent<UIText>();
    app.vm.SetGlobal("text", text);
    EXPECT_EQ(app.Lua("Kestrune.UI.UIExtensions.SetOutlineColor(text, 255, 128, 0, 64)"), "");
    EXPECT_EQ(text->outlineColor, Engine::Color32(255, 128, 0, 64));
    EXPECT_EQ(text->outlineWidth, 1.0f);
    // The style number is a set of bits: 3 is Bold and Italic together.
    EXPECT_EQ(app.Lua("Kestrune.UI.UIExtensions.SetTextFontStyle(text, 3) return text.fontStyle"), "3");
    EXPECT_EQ(text->fontStyle, Engine::FontStyles::Bold | Engine::FontStyles::Italic);
    // Bad arguments are script errors.
    EXPECT_EQ(app.Lua("Kestrune.UI.UIExtensions.SetOutlineColor(nil, 1, 2, 3, 4)"),
              "error: UIExtensions.SetOutlineColor: the text is none");
    // 256 is one more than a byte holds, so the call fails, and the style read afterwards is still
    // 3.
    EXPECT_NE(app.Lua("Kestrune.UI.UIExtensions.SetTextFontStyle(text, 256)").find("error:"),
              std::string::npos);
    EXPECT_EQ(text->fontStyle, 3);
}

}  // namespace
}  // namespace Kestrune::UI::Tests
