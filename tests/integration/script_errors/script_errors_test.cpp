/*
 * Runs small pieces of script in the application's VM and checks the text that comes back. The
 * fixture's Lua() gives a string whether the script returns or raises: tests that expect a failure
 * search it for the error message, and tests that expect success compare it with the returned
 * value. Script globals outlive one Lua() call, so later calls can look at what earlier ones left
 * behind. Errors raised while frames run have no caller to return to, so the tween test reads them
 * from the log instead.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/log/log_type.h"
#include "tests/integration/script_errors/app_vm.h"

namespace Kestrune {
namespace {

class ScriptErrorsTest : public ::testing::Test, protected Testing::AppVM {
protected:
    // `buf` is a global made anew for each test, which is why the length checks below can count
    // from zero.
    void SetUp() override {
        Lua("buf = Kestrune.Network.ByteBuffer.New(Kestrune.Network.TextEncoding.UTF8)");
    }
};

// A colon call passes the object as argument 1, so the first written argument is reported as #2;
// plain functions such as LuaHelper.ToUpperCase count from #1. Overloaded functions list the types
// they were given, without the object, instead of blaming one argument.
TEST_F(ScriptErrorsTest, WrongArgumentsAreErrorsNamingTheMember) {
    const struct {
        const char* call;
        // Searched for as a substring, so a case may give only the tail of the message.
        const char* error;
    } cases[] = {
        {"go:SetActive('no')",
         "bad argument #2 to 'Engine.GameObject.SetActive' (boolean expected, got string)"},
        {"go:SetActive(0)",
         "bad argument #2 to 'Engine.GameObject.SetActive' (boolean expected, got number)"},
        {"go:SetActive()",
         "bad argument #2 to 'Engine.GameObject.SetActive' (boolean expected, got no value)"},
        {"go:SetActive(true, 1)",
         "bad argument #3 to 'Engine.GameObject.SetActive' (no value expected, got number)"},
        {"buf:WriteByte(300)",
         "bad argument #2 to 'Kestrune.Network.ByteBuffer.WriteByte' (integer in 0..255 expected, got 300)"},
        {"buf:WriteByte(-1)", "(integer in 0..255 expected, got -1)"},
        {"buf:WriteInt32(2^40)", "(integer in -2147483648..2147483647 expected, got 1099511627776)"},
        {"buf:WriteInt32(0/0)",
         "bad argument #2 to 'Kestrune.Network.ByteBuffer.WriteInt32' (integer expected, got nan)"},
        {"buf:WriteInt32(1.5)", "(integer expected, got 1.5)"},
        {"buf:WriteInt64(2^63)",
         "(integer in -9223372036854775808..9223372036854775807 expected, got 9.223372036854776e+18)"},
        {"buf:WriteUInt64(-1)", "(integer in 0..18446744073709551615 expected, got -1)"},
        {"buf:WriteBoolean(1)", "(boolean expected, got number)"},
        {"Engine.GameObject.New(nil)", "no overload of 'Engine.GameObject.New' takes (nil)"},
        {"LuaHelper.ToUpperCase(nil)",
         "bad argument #1 to 'LuaHelper.ToUpperCase' (string expected, got nil)"},
        {"LuaHelper.ToUpperCase('a', 'b')",
         "bad argument #2 to 'LuaHelper.ToUpperCase' (no value expected, got string)"},
        {"go:GetComponentInChildren('Camera', true, 1)",
         "no overload of 'Engine.GameObject.GetComponentInChildren' takes (string, boolean, number)"},
        {"Vector3.Dot(nil, Vector3.one)", "bad argument #1 to 'Vector3.Dot' (Vector3 expected, got nil)"},
        {"go.transform:IsChildOf(go)",
         "bad argument #2 to 'Engine.Transform.IsChildOf' (Engine.Transform expected, got "
         "Engine.GameObject)"},
        {"go.transform:SetParent(go)",
         "no overload of 'Engine.Transform.SetParent' takes (Engine.GameObject)"},
        {"go.SetActive(true)",
         "calling 'Engine.GameObject.SetActive' on a boolean value (use ':' to call methods)"},
        {"go.transform.SetParent(go, nil)", "calling 'Engine.Transform.SetParent' on a Engine.GameObject"},
        {"go.transform.position = nil",
         "bad value for 'Engine.Transform.position' (Vector3 expected, got nil)"},
        {"go.layer = 2.5", "bad value for 'Engine.GameObject.layer' (integer expected, got 2.5)"},
        {"camera.depth = 'deep'", "bad value for 'Engine.Camera.depth' (number expected, got string)"},
        {"camera.backgroundColor = Vector3.one",
         "bad value for 'Engine.Camera.backgroundColor' (Color expected, got Vector3)"},
        {"Engine.Time.timeScale = true",
         "bad value for 'Engine.Time.timeScale' (number expected, got boolean)"},
        {"local function again() LuaHelper.InvokeDelegate(again) end again()",
         "calls from C++ into Lua nested more than 200 deep"},
    };
    // All cases share one VM, one `go` and one `buf`, so the two checks after the loop cover the
    // whole run.
    for (const auto& c : cases) {
        std::string got = Lua(c.call);
        EXPECT_NE(got.find(c.error), std::string::npos) << c.call << "\n-> " << got;
    }
    // A missing argument taken as false would have switched the object off.
    EXPECT_TRUE(go->activeSelf());
    EXPECT_EQ(Lua("return buf.length"), "0");  // nothing was written
}

TEST_F(ScriptErrorsTest, FittingArgumentsPass) {
    EXPECT_EQ(Lua("go:SetActive(false) return tostring(go.activeSelf)"), "false");
    // The values sit at the edges of what is accepted: 255 is the top of a byte and -2^31 the
    // lowest 32-bit integer. The length is 1 + 4 + 8 + 8 = 21 bytes.
    EXPECT_EQ(Lua("buf:WriteByte(255) buf:WriteInt32(-2^31) buf:WriteUInt64(2^53) "
                  "buf:WriteInt64(int64.new('-9223372036854775808'))\n"
                  "return buf.length"),
              "21");
    // Numbers are accepted where a string is expected, as is usual in Lua: "12" joined with the
    // name "3" gives "123".
    EXPECT_EQ(Lua("return LuaHelper.ToUpperCase(12) .. Engine.GameObject.New(3).name"), "123");
    // Only the depth is returned; a rejected enum assignment would still show, because the result
    // would be error text instead of "2".
    EXPECT_EQ(
        Lua("camera.depth = 2 camera.clearFlags = Engine.CameraClearFlags.SolidColor return camera.depth"),
        "2");
    // The first call is plain Lua and the other 149 each go through InvokeDelegate, so the nesting
    // stays below the limit of 200 that the endless recursion above runs into.
    EXPECT_EQ(Lua("local n = 0 local function again() n = n + 1 if n < 150 then "
                  "LuaHelper.InvokeDelegate(again) end end\n"
                  "again() return n"),
              "150");
}

TEST_F(ScriptErrorsTest, SettingsAssetsShowTheirRegisteredFields) {
    const Engine::TypeInfo* settings = types.Find("Kestrune.Resource.ResourceSettings");
    ASSERT_NE(settings, nullptr);
    Engine::Object* asset = runtime.lifecycle().Adopt(settings->makeObject());
    vm.SetGlobal("settings", asset);
    // If tostring() does not start with the type name, the `and` yields nil and the comparison
    // fails; otherwise the four field values are joined into one string.
    EXPECT_EQ(
        Lua("settings._remoteUrl = 'http://cdn' settings._useCDN = true settings._maxQueuedHttpRequest = 8\n"
            "return tostring(settings):match('^Kestrune.Resource.ResourceSettings') and\n"
            "  settings._remoteUrl .. tostring(settings._useCDN) .. settings._maxQueuedHttpRequest .. "
            "type(settings._pathSettings)"),
        "http://cdntrue8table");
    Engine::WriteContext write;
    // Writing the fields out from the C++ object shows that the script assignments reached the
    // object itself.
    nlohmann::json fields = settings->WriteFields(settings->fromObject(asset), write);
    EXPECT_EQ(fields["_remoteUrl"], "http://cdn");
    EXPECT_EQ(fields["_maxQueuedHttpRequest"], 8);
}

// A script error inside a tween's setter or completion handler is logged with its traceback;
// the frame and the other tweens go on.
TEST_F(ScriptErrorsTest, TweenCallbackErrorsAreLoggedAndTheFramesGoOn) {
    // The first tween fails in its setter, the second only after it has finished. `value` is
    // global so that it can be read after the frames have run.
    Lua("value = 0\n"
        "Engine.Tween.To(function() return 0 end, function(v) error('setter failed') end, 1, 0.5)\n"
        "Engine.Tween.To(function() return value end, function(v) value = v end, 1, "
        "0.1):OnComplete(function() error('handler failed') end)");
    EXPECT_NO_THROW(runtime.RunFrames(30));
    EXPECT_EQ(Lua("return value"), "1");
    for (const char* text : {"setter failed", "handler failed"}) {
        SCOPED_TRACE(text);
        // The message and the traceback must be in the same log entry.
        bool traced = false;
        for (const auto& e : log.Entries())
            traced |= e.type == Engine::LogType::Exception && e.message.find(text) != std::string::npos &&
                      e.message.find("stack traceback:") != std::string::npos;
        EXPECT_TRUE(traced);
    }
    // The exact count also shows that the failing setter is logged once, not again on each of the
    // thirty frames.
    EXPECT_EQ(log.Count(Engine::LogType::Exception), 2u);
}

}  // namespace
}  // namespace Kestrune
