// The texture services and the flip-book as scripts reach them through the application's
// registration.
#include <gtest/gtest.h>

#include <string>

#include "engine/script/class_stack.h"
#include "engine/script/lua_vm.h"
#include "engine/script/script_error.h"
#include "kestrune/ui/flipbook/ui_raw_image_auto_set_texture_manager.h"
#include "kestrune/ui/render_textures/render_texture_manager.h"
#include "kestrune/ui/root/kes_ui.h"
#include "kestrune/ui/texture_manager/texture_manager.h"
#include "tests/integration/support/application_registration.h"
#include "tests/ui/support/ui_fixture.h"

namespace Kestrune::UI::Tests {
namespace {

// Builds a UI root and a raw image and reaches them through a Lua machine. Initialize is run in
// the constructor, so every test starts with the services in place even though that call ends in
// an error.
class TextureServicesScriptTest : public UiFixture {
protected:
    TextureServicesScriptTest() {
        Testing::RegisterApplicationOnce();
        // Follows the application's registration, so that the script machine sees those types as
        // well.
        vm.RegisterTypes(Engine::TypeRegistry::Instance());
        MakeScreen();
        LoadSettings();
        ui = Box("KesUI", nullptr, Engine::Rect(0, 0, 10, 10))->AddComponent<KesUI>();
        raw = Box("Raw", nullptr, Engine::Rect(0, 0, 64, 64))->AddComponent<UIRawImage>();
        vm.SetGlobal("raw", raw);
        vm.SetGlobal("target", Engine::GameObject::Create("Model"));
        vm.DoString("UI = Kestrune.UI");
        // Without a resource loader the services are made and the sprite load fails.
        EXPECT_EQ(Lua("UI.KesUI.Initialize()").rfind("error:", 0), 0u);
    }
    // Returns the first result as text, or an empty string if the snippet returns nothing. Script
    // errors become "error: " and the message, so tests can compare failures like results.
    std::string Lua(const std::string& code) {
        try {
            auto r = vm.DoString(code);
            return r.empty() ? "" : r[0].ToString();
        } catch (const Engine::Script::ScriptError& e) {
            return "error: " + e.Message();
        }
    }
    // Members of this class are destroyed before the base fixture's, so the machine goes before
    // the runtime.
    Engine::Script::LuaVM vm;
    KesUI* ui = nullptr;
    UIRawImage* raw = nullptr;
};

TEST_F(TextureServicesScriptTest, InitializeInstallsTheRealManagers) {
    ASSERT_NE(dynamic_cast<TextureManager*>(ui->textureManager()), nullptr);
    auto* renders = dynamic_cast<RenderTextureManager*>(ui->renderTextureManager());
    ASSERT_NE(renders, nullptr);
    EXPECT_EQ(Lua("return UI.KesUI.DumpTextureInfos(false)"), "TextureBufferSize now:0 max:41943040\n");
    // The real texture manager is reached, and it fails for want of a resource loader.
    EXPECT_NE(Lua("UI.KesUI.SetTexture(raw, 'Icon')").find("no resource loader is configured"),
              std::string::npos);

    // Each round shows the target and releases it again. One rig and one pooled entry after three
    // rounds show that they are reused and not made anew.
    for (int i = 0; i < 3; ++i)  // an unknown configuration reuses the one rig
        EXPECT_EQ(Lua("UI.KesUI.SetRenderTexture(raw, target, false, 16, 8, 'Nope') "
                      "local shown = raw.texture ~= nil UI.KesUI.ReleaseTexture(raw) return tostring(shown)"),
                  "true");
    EXPECT_EQ(renders->Rigs().size(), 1u);
    EXPECT_EQ(renders->PooledCount(), 1u);
    EXPECT_EQ(raw->texture.Get(), nullptr);
}

TEST_F(TextureServicesScriptTest, FlipbookArgumentsAreCheckedAndSequencesJoin) {
    using Manager = UIRawImageAutoSetTextureManager;
    // Replaces the real texture load, which would need a resource loader, with one that does
    // nothing.
    Manager::TextureSetter = [](UIRawImage&, const std::string&) {};
    EXPECT_NE(Lua("UI.UIRawImageAutoSetTextureManager.Add('s', {}, 0.1, raw, 1)").find("has no textures"),
              std::string::npos);
    EXPECT_NE(
        Lua("UI.UIRawImageAutoSetTextureManager.Add('s', {'a'}, 0.1, nil, 1)").find("the raw image is none"),
        std::string::npos);
    // With an interval of 0, three steps are enough for both textures. `done` is a global, so a
    // later snippet can read it, and a value of 1 shows that the callback ran exactly once.
    EXPECT_EQ(Lua("done = 0 UI.UIRawImageAutoSetTextureManager.Add('s', {'a', 'b'}, 0, raw, 1, "
                  "function() done = done + 1 end)"),
              "");
    runtime.Step();
    runtime.Step();
    runtime.Step();
    EXPECT_EQ(Lua("return done"), "1");
    // A finished sequence leaves the manager's list by itself.
    EXPECT_TRUE(Manager::Instance()->Members().empty());
    // The setter is static, so it is cleared here, or later tests would run with the empty one.
    Manager::TextureSetter = nullptr;
}

}  // namespace
}  // namespace Kestrune::UI::Tests
