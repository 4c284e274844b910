// The name plates as scripts reach them through the application's registration.
#include <gtest/gtest.h>

#include <string>

#include "engine/log/log_capture.h"
#include "engine/render/texture.h"
#include "engine/script/lua_vm.h"
#include "engine/script/script_error.h"
#include "tests/integration/support/application_registration.h"
#include "tests/ui/name_plates/name_plate_fixture.h"
#include "tests/ui/support/fake_texture_loader.h"

namespace Kestrune::UI::Tests {
namespace {

// Adds a Lua VM to the name-plate world. The VM is a member of the derived class, so it is
// destroyed before the base destructor clears the HUD statics, and script references to plates and
// managers are gone by then.
class NamePlatesScriptTest : public NamePlateFixture {
protected:
    NamePlatesScriptTest() {
        // The application's types must be in the registry before the VM reads it on the next line.
        Testing::RegisterApplicationOnce();
        vm.RegisterTypes(Engine::TypeRegistry::Instance());
        // These short names are globals, so they stay available to the later chunks a test runs.
        vm.DoString("UI = Kestrune.UI HUD = Kestrune.HUD");
    }
    // Runs a chunk and folds the outcome into one string: the first result as text, empty when
    // nothing is returned, or "error: " plus the message when the script fails. Tests can
    // therefore compare successes and failures in the same way, and an expected empty string also
    // proves that no error was raised.
    std::string Lua(const std::string& code) {
        try {
            auto r = vm.DoString(code);
            return r.empty() ? "" : r[0].ToString();
        } catch (const Engine::Script::ScriptError& e) {
            return "error: " + e.Message();
        }
    }
    Engine::Script::LuaVM vm;
};

// Owner b's callback raises an error when its plate arrives. The error must end up in the log, and
// both records must remain, so a faulty script cannot cost an owner its plate. The variables a, b
// and got are Lua globals because later chunks read them.
TEST_F(NamePlatesScriptTest, OwnersRegisteredFromScriptsGetPlatesAndCallbackErrorsAreSurvived) {
    MakeLayer();
    Engine::LogCapture log;
    EXPECT_EQ(Lua("a = Engine.GameObject.New('a') a.transform.position = Vector3.New(0, 0, 10) "
                  "b = Engine.GameObject.New('b') b.transform.position = Vector3.New(0, 0, 10) "
                  "got = nil UI.KesHUD.AddHUD(a.transform, 1, function(plate) got = plate.name end) "
                  "UI.KesHUD.AddHUD(b.transform, 1, function(plate) error('broken callback') end)"),
              "");
    ASSERT_TRUE(PlatesArrived());
    runtime.Step();
    EXPECT_EQ(Lua("return got"), "BaseHUD");
    EXPECT_TRUE(log.Contains("broken callback"));
    EXPECT_EQ(KesHUD::Records().size(), 2u);
    EXPECT_EQ(Lua("UI.KesHUD.RemoveHUD(a.transform) UI.KesHUD.RemoveHUD(b.transform) return "
                  "UI.KesHUD.Instance.OffsetY"),
              "0.5");
    EXPECT_TRUE(KesHUD::Records().empty());
    // rfind with position 0 matches only at the start, so this checks that the result does not
    // begin with "error:".
    EXPECT_NE(Lua("UI.KesHUD.AddHUD(nil, 1)").rfind("error:", 0), 0u);  // none owner: ignored
}

// Style 3 gives both tags, with the italic one outside the bold one. The last two checks make sure
// that an error raised in C++ reaches the script with its message intact.
TEST_F(NamePlatesScriptTest, PlateControlsAndStaticsAreReachable) {
    EXPECT_EQ(Lua("return HUD.HUDControl.SetTextFontStyleRichText('v', 3)"), "<i><b>v</b></i>");
    EXPECT_EQ(Lua("return #HUD.HUDControl.GetSpace(4)"), "4");
    EXPECT_EQ(Lua("local c = Engine.GameObject.New('p'):AddComponent('Kestrune.HUD.HUDControl') "
                  "c:SetActive(false) return tostring(c.Active)"),
              "false");
    EXPECT_NE(Lua("Engine.GameObject.New('p'):AddComponent('Kestrune.HUD.HUDControl'):Dispose()")
                  .find("not implemented"),
              std::string::npos);
    EXPECT_NE(Lua("Engine.GameObject.New('p'):AddComponent('Kestrune.HUD.HUDControl'):UpdateIconImage('x')")
                  .find("HUDManager.Initialize has not run"),
              std::string::npos);
}

TEST_F(NamePlatesScriptTest, ScriptsShareThePlatesTextureManager) {
    EXPECT_EQ(Lua("return tostring(HUD.HUDManager.TextureManager == nil)"), "true");
    FakeLoader loader;
    // The manager is held by a shared pointer, which lets a script keep it alive after the plates
    // let go of it.
    HUD::HUDManager::SetTextureManager(
        std::make_shared<HUD::TTextureManager<HUD::HUDControl>>(loader.Function()));
    // The runtime's lifecycle owns the texture; the test keeps a plain pointer.
    Engine::Texture2D* icon = runtime.lifecycle().Adopt(std::make_unique<Engine::Texture2D>(2, 2));
    icon->SetName("icon");
    Engine::LogCapture log;
    // A later script request supersedes the same plate's waiting one.
    EXPECT_EQ(Lua("m = HUD.HUDManager.TextureManager p = "
                  "Engine.GameObject.New('p'):AddComponent('Kestrune.HUD.HUDControl') "
                  "got = {} m:SetTexture(p, 'icon', function(t) got[#got + 1] = 'first' end) "
                  "m:SetTexture(p, 'icon', function(t) got[#got + 1] = t.name end) "
                  "q = Engine.GameObject.New('q'):AddComponent('Kestrune.HUD.HUDControl') "
                  "m:SetTexture(q, 'broken', function(t) error('broken handler') end)"),
              "");
    loader.Deliver("icon", icon);
    // The same texture serves for this name, since only the handler's error matters here.
    loader.Deliver("broken", icon);
    EXPECT_EQ(Lua("return table.concat(got, ',')"), "icon");
    EXPECT_TRUE(log.Contains("broken handler"));
    // Cached: at once; without a handler the plate only becomes a user.
    EXPECT_EQ(Lua("m:SetTexture(p, 'icon', function(t) got[#got + 1] = 'cached' end) m:SetTexture(p, 'icon') "
                  "m:ReturnTexture(p) m:ReturnTexture(nil) return table.concat(got, ',')"),
              "icon,cached");
    ASSERT_NE(HUD::HUDManager::TextureManager()->Find("icon"), nullptr);
    // A plate reports no texture, so returning gives nothing back.
    EXPECT_EQ(HUD::HUDManager::TextureManager()->Find("icon")->users.size(), 1u);
    EXPECT_NE(Lua("m:SetTexture(nil, 'icon')").find("the target plate is none"), std::string::npos);
    // A number is not a handler and is refused with an error.
    EXPECT_EQ(Lua("m:SetTexture(p, 'icon', 6)").rfind("error:", 0), 0u);
    // The script keeps its manager after the plates' one is replaced.
    HUD::HUDManager::SetTextureManager(nullptr);
    // The icon is still cached in the script's manager, so the handler runs before the chunk
    // returns.
    EXPECT_EQ(Lua("m:SetTexture(p, 'icon', function(t) got[#got + 1] = 'kept' end) return got[#got]"),
              "kept");
}

}  // namespace
}  // namespace Kestrune::UI::Tests
