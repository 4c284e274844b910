// The UI root, events and raw images as scripts reach them through the application's
// registration.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/log/log_capture.h"
#include "engine/render/texture.h"
#include "engine/script/class_stack.h"
#include "engine/script/lua_vm.h"
#include "engine/script/script_error.h"
#include "engine/ui/graphic.h"
#include "kestrune/ui/events/event_click_penetrate.h"
#include "kestrune/ui/events/ui_animation_event.h"
#include "kestrune/ui/panels/ui_panel.h"
#include "kestrune/ui/root/kes_ui.h"
#include "kestrune/ui/sprites/sprite_container.h"
#include "tests/integration/support/application_registration.h"
#include "tests/ui/support/ui_fixture.h"

namespace Kestrune::UI::Tests {
namespace {

using Engine::Rect;
using Engine::Vector2;

// Texture services that record what the root forwards.
struct Calls {
    // One log for both managers and the rig, in call order. Tests compare it whole, so an extra,
    // missing or misrouted call fails them.
    std::vector<std::string> log;
    // The addresses of these two textures tell which manager supplied what a widget shows.
    Engine::Texture2D named;
    Engine::Texture2D rendered;
};

// Answers at once: the texture is set and the callback has run before SetTexture returns, so a
// script can check the outcome in its next statement. The same texture is handed out for every
// name.
class FakeTextureManager : public ITextureManager {
public:
    explicit FakeTextureManager(Calls& calls) : calls_(calls) {}
    void SetTexture(Engine::RawImage& image, const std::string& name, TextureCallback callback) override {
        calls_.log.push_back("set " + name);
        image.texture = &calls_.named;
        if (callback) callback(&image, &calls_.named);
    }
    void ReturnTexture(Engine::RawImage&) override { calls_.log.push_back("return named"); }
    std::string DumpTextureInfos(bool withColor) override { return withColor ? "color" : "plain"; }

private:
    Calls& calls_;
};

// Records only the camera mode and the position; the other setters do nothing. Its texture is
// whatever the manager last put in `target`, and null means that the rig is idle.
class FakeRig : public IRenderController {
public:
    explicit FakeRig(Calls& calls) : calls_(calls) {}
    Engine::Texture* Texture() const override { return target; }
    Engine::Transform* GroupRoot() const override { return nullptr; }
    void CameraRenderMode(int i) override { calls_.log.push_back("mode " + std::to_string(i)); }
    void SetOrthographic() override {}
    void SetPerspective(float) override {}
    void CameraPosition(Engine::Vector3) override {}
    void CameraRotate(Engine::Vector3) override {}
    void RootPosition(Engine::Vector3) override {}
    void RootRotate(Engine::Vector3) override {}
    void RootScale(Engine::Vector3) override {}
    void Position(Engine::Vector3 p) override {
        // The cast drops the fraction, so x = 3.0 is logged as "position 3".
        calls_.log.push_back("position " + std::to_string(int(p.x)));
    }
    void Rotate(Engine::Vector3) override {}
    void Scale(Engine::Vector3) override {}
    void SetLightPosition(Engine::Vector3) override {}
    void StartLight(Engine::Vector3) override {}
    void StopLight() override {}
    Engine::Texture* target = nullptr;

private:
    Calls& calls_;
};

// Shares a single rig among all requests. The rig outlives ReturnTexture, so a widget may still
// hold a pointer to it after giving its texture back; only the cleared target shows that it is no
// longer the widget's.
class FakeRenderTextureManager : public IRenderTextureManager {
public:
    explicit FakeRenderTextureManager(Calls& calls) : calls_(calls), rig_(std::make_shared<FakeRig>(calls)) {}
    std::shared_ptr<IRenderController> SetTexture(Engine::RawImage& image, Engine::GameObject& target, bool,
                                                  int w, int h, const std::string&) override {
        calls_.log.push_back("render " + target.name() + " " + std::to_string(w) + "x" + std::to_string(h));
        image.texture = &calls_.rendered;
        rig_->target = &calls_.rendered;
        return rig_;
    }
    void ReturnTexture(Engine::RawImage&) override {
        calls_.log.push_back("return rendered");
        rig_->target = nullptr;  // the rig is idle now and may serve another widget
    }
    // Compares addresses: true for `rendered`, false for `named` and for null.
    bool IsRenderTexture(const Engine::Texture* t) const override { return t == &calls_.rendered; }

private:
    Calls& calls_;
    std::shared_ptr<FakeRig> rig_;
};

// Gives each test a VM, a KesUI root and a raw image that scripts know as `raw`, with `target` as
// the object to render. The fake services are not installed here, so a test that needs them calls
// InstallFakes and then Initialize.
class KesUIScriptTest : public UiFixture {
protected:
    KesUIScriptTest() {
        // The application's types must be in the registry before the VM registers from it.
        Testing::RegisterApplicationOnce();
        vm.RegisterTypes(Engine::TypeRegistry::Instance());
        MakeScreen();
        LoadSettings();
        Engine::GameObject* root = Box("KesUI", nullptr, Rect(0, 0, 10, 10));
        ui = root->AddComponent<KesUI>();
        raw = Box("Raw", nullptr, Rect(0, 0, 64, 64))->AddComponent<UIRawImage>();
        vm.SetGlobal("raw", raw);
        vm.SetGlobal("target", Engine::GameObject::Create("Model"));
        vm.DoString("UI = Kestrune.UI");
    }
    // The installed factories capture this fixture, and the services are set on the class rather
    // than on `ui`. Replacing them here keeps a later test from calling into a destroyed fixture.
    ~KesUIScriptTest() override { KesUI::InstallTextureServices({}); }
    // Installs factories, not managers: nothing is made until Initialize runs, and the tests of
    // early calls depend on that gap.
    void InstallFakes() {
        KesUI::InstallTextureServices(
            {[this] { return std::make_unique<FakeTextureManager>(calls); },
             [this](Engine::Transform&) { return std::make_unique<FakeRenderTextureManager>(calls); }});
    }
    // Initialize without a resource loader: the services are made, the sprite load fails.
    void Initialize() { EXPECT_EQ(Lua("UI.KesUI.Initialize()").rfind("error:", 0), 0u); }
    // Returns the first result as text, "" when the script returns nothing, or "error: " and the
    // message when it throws. Initialize checks for that prefix at position 0, and tests compare
    // with "" to show that a call raised no error.
    std::string Lua(const std::string& code) {
        try {
            auto r = vm.DoString(code);
            return r.empty() ? "" : r[0].ToString();
        } catch (const Engine::Script::ScriptError& e) {
            return "error: " + e.Message();
        }
    }
    Engine::Script::LuaVM vm;
    KesUI* ui = nullptr;
    UIRawImage* raw = nullptr;
    Calls calls;
};

TEST_F(KesUIScriptTest, ScriptsSetTheTextGetterOnTheClassAndPanelsUseIt) {
    Engine::GameObject* panelGo = Box("Panel", nullptr, Rect(0, 0, 100, 100));
    auto* panel = panelGo->AddComponent<UIPanel>();
    auto* text = Box("Title", panelGo->transform(), Rect(0, 0, 100, 20))->AddComponent<UIText>();
    // Only a number between the @ signs is a text key: the getter receives 1024 and its word
    // replaces @1024@, while @x@ stays as it is. The replacement happens in panel:Initialize, so
    // the getter must be set before it.
    text->SetText("[@1024@] @x@");
    vm.SetGlobal("panel", panel);
    EXPECT_EQ(Lua(R"(UI.KesUI.TextGetter = function(key) return "word" .. key end
                     panel:Initialize() return UI.KesUI.TextGetter(5))"),
              "word5");
    EXPECT_EQ(text->text(), "[word1024] @x@");
    // The getter was set on the class, and the instance gives the same one.
    EXPECT_EQ(Lua("return UI.KesUI.Instance.TextGetter(7)"), "word7");
}

TEST_F(KesUIScriptTest, TextureCallsBeforeInitializeOrWithoutAWidgetAreScriptErrors) {
    InstallFakes();
    // Gives the widget a texture, so that ReleaseTexture has something to release and must report
    // the missing Initialize.
    raw->texture = &calls.named;
    for (const char* call :
         {"UI.KesUI.SetTexture(raw, 'A')", "UI.KesUI.SetRenderTexture(raw, target, false, 8, 8, '')",
          "UI.KesUI.ReleaseTexture(raw)", "UI.KesUI.DumpTextureInfos(true)"})
        EXPECT_NE(Lua(call).find("KesUI.Initialize has not run"), std::string::npos) << call;
    // From here on the services exist, so the errors below come from the argument checks alone.
    Initialize();
    const struct {
        const char* call;
        const char* error;
    } cases[] = {
        {"UI.KesUI.SetTexture(nil, 'A')", "the raw image is none"},
        {"UI.KesUI.SetRenderTexture(nil, target, false, 8, 8, '')", "the raw image is none"},
        {"UI.KesUI.SetRenderTexture(raw, nil, false, 8, 8, '')", "the object to show is none"},
        {"UI.KesUI.SetRenderTexture(raw, target, false, 0, 8, '')", "is not at least 1 x 1"},
        {"UI.KesUI.SetSprite(nil, 'icon')", "the image is none"},
    };
    for (const auto& c : cases) EXPECT_NE(Lua(c.call).find(c.error), std::string::npos) << c.call;
    EXPECT_EQ(Lua("UI.KesUI.ReleaseTexture(nil)"), "");  // nothing to release
    // The fake answers "plain" for false and "color" for true, which shows that the flag arrives.
    EXPECT_EQ(Lua("return UI.KesUI.DumpTextureInfos(false)"), "plain");
}

// Initialize raises an error each time because the sprite load fails, yet the services from the
// first call must stay. Replacing them would cut widgets off from the manager that has to take
// their textures back.
TEST_F(KesUIScriptTest, ASecondInitializeKeepsTheServicesAndTheirTextures) {
    InstallFakes();
    Initialize();
    ITextureManager* textures = ui->textureManager();
    Engine::GameObject* rigRoot = ui->renderTextureManagerRoot();
    Initialize();
    EXPECT_EQ(ui->textureManager(), textures);
    EXPECT_EQ(ui->renderTextureManagerRoot(), rigRoot);
    EXPECT_EQ(rigRoot->name(), "RenderTextureManager");
}

TEST_F(KesUIScriptTest, ReleaseGoesToTheManagerThatGaveTheTexture) {
    InstallFakes();
    Initialize();
    // The fake runs the callback inside SetTexture, so `got` is already set when the script
    // returns it. The callback's first argument is the widget itself.
    EXPECT_EQ(
        Lua(R"(got = nil UI.KesUI.SetTexture(raw, "Icon", function(w, t) got = w.gameObject.name end) return got)"),
        "Raw");
    // Together these calls return the named texture once and ask for none with an empty name: the
    // log below has a single "set" entry.
    EXPECT_EQ(Lua("UI.KesUI.SetTexture(raw, '') UI.KesUI.SetRenderTexture(raw, target, false, 16, 8, '')"),
              "");
    // The widget now shows `rendered`, so the release must reach the render texture manager and
    // leave the widget without a texture.
    EXPECT_EQ(Lua("UI.KesUI.ReleaseTexture(raw)"), "");
    EXPECT_EQ(raw->texture.Get(), nullptr);
    EXPECT_EQ(calls.log,
              (std::vector<std::string>{"set Icon", "return named", "render Model 16x8", "return rendered"}));
}

TEST_F(KesUIScriptTest, RigForwardersNeedTheWidgetsOwnRig) {
    InstallFakes();
    // Before Initialize the widget has no rig, and the error speaks of the widget, not of the
    // missing Initialize.
    EXPECT_NE(Lua("raw:SetRenderObjectPosition(Vector3.New(1, 0, 0))").find("shows no render texture"),
              std::string::npos);
    Initialize();
    EXPECT_EQ(Lua("raw:SetRenderTexture(target, false, 8, 8, '') "
                  "raw:SetRenderObjectPosition(Vector3.New(3, 0, 0))"),
              "");
    // Released through the root: the rig is idle and may serve another widget now.
    EXPECT_EQ(Lua("UI.KesUI.ReleaseTexture(raw)"), "");
    // The release cleared the shared rig's target. The widget must refuse the call and not steer a
    // rig that may show another widget's object; the log below therefore has no "mode 1".
    EXPECT_NE(Lua("raw:SetCameraRenderMode(1)")
                  .find("UIRawImage.SetCameraRenderMode: the widget shows no render texture"),
              std::string::npos);
    EXPECT_EQ(calls.log, (std::vector<std::string>{"render Model 8x8", "position 3", "return rendered"}));
}

TEST_F(KesUIScriptTest, SpritesComeFromTheContainerOnceItArrived) {
    Engine::Texture2D sheet(64, 64);
    auto atlas = std::make_unique<Engine::SpriteAtlas>();
    atlas->texture = &sheet;
    // Two sprites share the name "icon" and differ in x, 0 and 16, so the test can tell which one
    // a lookup picks. The star is 8 wide and the icons 16, which shows later whether an image's
    // sprite was replaced.
    atlas->sprites = {
        {"icon", Rect(0, 0, 16, 16)}, {"icon", Rect(16, 0, 16, 16)}, {"star", Rect(32, 0, 8, 8)}};
    SpriteContainer container;
    // A lookup with only a sprite name uses the atlas called "DefaultAtlasName". "Other" is a
    // known name with no atlas behind it.
    container._atlaseInfos = {{"DefaultAtlasName", atlas.get()}, {"Other", nullptr}};
    auto image = Box("Image", nullptr, Rect(0, 0, 10, 10))->AddComponent<UIImage>();
    vm.SetGlobal("image", image);
    // Until the container arrives, lookups give nil and raise no error.
    EXPECT_EQ(Lua("return tostring(UI.KesUI.GetSprite('icon'))"), "nil");
    EXPECT_EQ(Lua("image:LoadSprite('icon') return tostring(image.sprite)"), "nil");

    // Hands the container to the root directly, in place of a finished resource load.
    auto info = std::make_shared<Resource::ResourceInfo>("SpriteContainer");
    info->Resource = &container;
    ui->OnLoadSprite({info}, {});
    EXPECT_EQ(Lua("return UI.KesUI.GetSprite('icon').rect.x"), "0");  // the first of the name
    EXPECT_EQ(Lua("image:LoadSprite('star') return image.sprite.rect.width"), "8");
    // A width of 16 here would mean that the icon had been taken from another atlas.
    EXPECT_EQ(Lua("image:LoadSprite('Other', 'icon') return image.sprite.rect.width"), "8");  // unchanged
    EXPECT_EQ(Lua("return tostring(UI.KesUI.GetSprite('Missing', 'icon'))"), "nil");
}

TEST_F(KesUIScriptTest, SameTextureNameAgainDoesNothing) {
    InstallFakes();
    Initialize();
    // The fake gives the same texture for every name, so it is named here to match what the second
    // call asks for.
    calls.named.SetName("Icon");
    // The second call must neither reach the manager nor run its callback: `again` is never
    // assigned, hence "truenil" and a single log entry.
    EXPECT_EQ(Lua("raw:SetTexture('Icon', function() called = true end) raw:SetTexture('Icon', function() "
                  "again = true end) "
                  "return tostring(called) .. tostring(again)"),
              "truenil");
    EXPECT_EQ(calls.log, std::vector<std::string>{"set Icon"});
}

}  // namespace
}  // namespace Kestrune::UI::Tests
