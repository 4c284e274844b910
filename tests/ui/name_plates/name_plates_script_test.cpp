// The name plates as scripts reach them through the application's registration.
#include <gtest/gtest.h>

#include <string>

#include "engine/log/log_capture.h"
#include "engine/script/lua_vm.h"
#include "engine/script/script_error.h"
#include "tests/integration/support/application_registration.h"
#include "tests/ui/name_plates/name_plate_fixture.h"

namespace Kestrune::UI::Tests {
namespace {

class NamePlatesScriptTest : public NamePlateFixture {
protected:
    NamePlatesScriptTest() {
        Testing::RegisterApplicationOnce();
        vm.RegisterTypes(Engine::TypeRegistry::Instance());
        vm.DoString("UI = Kestrune.UI HUD = Kestrune.HUD");
    }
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
    EXPECT_NE(Lua("UI.KesHUD.AddHUD(nil, 1)").rfind("error:", 0), 0u);  // none owner: ignored
}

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

}  // namespace
}  // namespace Kestrune::UI::Tests
