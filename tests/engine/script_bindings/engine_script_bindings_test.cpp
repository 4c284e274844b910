/*
 * Runs Lua chunks against the engine's script bindings and compares the first result, or the error
 * text, with an expected string. SetUp fills the shared type registry and exposes its types to a
 * fresh VM, while a Runtime supplies the frames that delayed work needs. Cases in a list run in
 * order in the same VM, so later chunks use globals set by earlier ones and see the effects of the
 * frames run in between. Separate lists cover objects and transforms, static classes, widgets with
 * audio and tweens, and bad arguments.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/runtime.h"
#include "engine/log/log_capture.h"
#include "engine/script/lua_vm.h"
#include "engine/script/script_error.h"
#include "engine/script_bindings/engine_script_bindings.h"
#include "engine/types/type_registry.h"

namespace Engine {
namespace {

// A chunk run in one VM after the previous ones; its first result as text, then `frames` frames run.
struct Case {
    const char* code;
    const char* expected;
    int frames = 0;
};

class EngineScriptBindingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The registry is a singleton shared by the tests in this process, so registration may
        // find the bindings already there from an earlier test.
        TypeRegistry& types = TypeRegistry::Instance();
        RegisterEngineScriptBindings(types);
        // The count is taken between the two registrations; ObjectModel compares it with the final
        // count, so a second pass that adds members again would show.
        members = types.Get<GameObject>().script.members.size();
        RegisterEngineScriptBindings(types);  // idempotent
        vm.RegisterTypes(types);
    }

    // Errors are turned into text starting with "error: ", so a chunk that fails unexpectedly
    // shows its message in the comparison. A chunk without results gives an empty string.
    std::string Run(const char* code) {
        try {
            Script::LuaResults r = vm.DoString(code);
            return r.empty() ? "" : r[0].ToString();
        } catch (const Script::ScriptError& e) {
            return "error: " + e.Message();
        }
    }

    // With errors set, the expected text needs to appear only somewhere in the result; otherwise
    // it must match in full. The frames of a case run after its check, so their effect is first
    // visible to the next case. A mismatch does not stop the list, so one broken case can make
    // later ones that rely on its globals fail too.
    void RunCases(const std::vector<Case>& cases, bool errors = false) {
        for (const Case& c : cases) {
            std::string got = Run(c.code);
            if (errors) EXPECT_NE(got.find(c.expected), std::string::npos) << c.code << "\n-> " << got;
            else EXPECT_EQ(got, c.expected) << c.code;
            rt.RunFrames(c.frames);
        }
    }

    // Members are destroyed in reverse order, so the VM and whatever its scripts still hold go
    // before the runtime.
    Runtime rt;
    Script::LuaVM vm;
    size_t members = 0;
};

TEST_F(EngineScriptBindingsTest, ObjectModel) {
    EXPECT_EQ(TypeRegistry::Instance().Get<GameObject>().script.members.size(), members);
    // Destruction takes effect during the frame that follows: the chunk calling Destroy still sees
    // the child as not null, and the next one finds the child and its camera null and the parent
    // without children. The transform values follow from the parent: with root at (1, 2, 3), local
    // (0, 1, 0) lands at (1, 3, 3), and after scaling by 2 the point (1, 0, 0) maps to (3, 2, 3).
    // A turn of 90 degrees about y points forward along +x. Each Instantiate appends its own
    // "(Clone)".
    RunCases({
        {"E = Engine; root = E.GameObject.New('root'); child = E.GameObject.New('child'); return root.name", "root"},
        {"child.transform:SetParent(root.transform); return root.transform.childCount", "1"},
        {"return tostring(child.transform.parent == root.transform)", "true"},
        {"return root.transform:Find('child').gameObject.name", "child"},
        {"return root.transform:GetChild(0).name", "child"},
        {"root.transform.name = 'top'; return root.name", "top"},
        {"root.transform.position = Vector3.New(1, 2, 3); child.transform.localPosition = Vector3.New(0, 1, 0)\n"
         "return tostring(child.transform.position)", "(1.00, 3.00, 3.00)"},
        {"root.transform.localScale = Vector3.New(2, 2, 2)\n"
         "return tostring(root.transform:TransformPoint(Vector3.New(1, 0, 0)))", "(3.00, 2.00, 3.00)"},
        {"root.transform.eulerAngles = Vector3.New(0, 90, 0); return string.format('%.2f', root.transform.forward.x)",
         "1.00"},
        {"child.name = 'kid'; child.tag = 'Player'; child.layer = 5\n"
         "return child.name .. child.tag .. child.layer .. tostring(child:CompareTag('Player'))", "kidPlayer5true"},
        {"root:SetActive(false); return tostring(child.activeSelf) .. tostring(child.activeInHierarchy)", "truefalse"},
        {"root:SetActive(true); return tostring(child.activeInHierarchy)", "true"},
        {"cam = child:AddComponent('Engine.Camera'); cam.depth = 3; return child:GetComponent('Camera').depth", "3"},
        {"return tostring(cam.gameObject == child) .. tostring(cam.transform == child.transform)", "truetrue"},
        {"cam.enabled = false; return tostring(root:GetComponentInChildren('Camera', true).enabled)", "false"},
        {"return tostring(child:GetComponent('Engine.Text') == nil)", "true"},
        {"return tostring(child:GetInstanceID() == child.transform.gameObject:GetInstanceID())", "true"},
        {"copy = E.GameObject.Instantiate(root); return copy.name .. copy.transform.childCount", "top(Clone)1"},
        {"E.Object.DontDestroyOnLoad(copy); return E.Object.Instantiate(copy.transform).gameObject.name",
         "top(Clone)(Clone)"},
        {"E.Object.Destroy(child); return tostring(IsNull(child))", "false", 1},
        {"return tostring(IsNull(child)) .. tostring(IsNull(cam)) .. root.transform.childCount", "truetrue0"},
        {"E.GameObject.Destroy(child); return 'ok'", "ok"},  // destroyed handles are ignored
    });
}

TEST_F(EngineScriptBindingsTest, StaticClasses) {
    // The capture has to exist before the chunks run, since the checks after the list look for
    // what Debug wrote meanwhile.
    LogCapture log;
    // The first case runs two frames, which gives the next one its frame count of 2 and makes the
    // time values positive. The mask sets one bit per layer: Default is layer 0 and UI is layer 5,
    // so 1 + 32 = 33.
    RunCases({
        {"return Engine.Time.frameCount", "0", 2},
        {"return Engine.Time.frameCount", "2"},
        {"return tostring(Engine.Time.time > 0 and Engine.Time.deltaTime > 0 and Engine.Time.realtimeSinceStartup >= 0)",
         "true"},
        {"return tostring(Engine.Time.unscaledTime > 0 and Engine.Time.unscaledDeltaTime > 0)", "true"},
        {"Engine.Time.timeScale = 0.5; Engine.Time.fixedDeltaTime = 0.05\n"
         "return Engine.Time.timeScale .. ' ' .. Engine.Time.fixedDeltaTime", "0.5 0.05"},
        {"return tostring(Engine.Application.platform == Engine.RuntimePlatform.LinuxPlayer)", "true"},
        {"Engine.Application.targetFrameRate = 30; return Engine.Application.targetFrameRate", "30"},
        {"return type(Engine.Application.persistentDataPath) .. type(Engine.Application.dataPath)", "stringstring"},
        {"Engine.Screen.SetResolution(800, 600, false); return Engine.Screen.width .. 'x' .. Engine.Screen.height",
         "800x600"},
        {"Engine.Screen.sleepTimeout = Engine.SleepTimeout.NeverSleep; return Engine.Screen.sleepTimeout", "-1"},
        {"return Engine.LayerMask.NameToLayer('UI') .. ' ' .. Engine.LayerMask.LayerToName(0)", "5 Default"},
        {"return Engine.LayerMask.GetMask('Default', 'UI')", "33"},
        {"Engine.Debug.Log('hello'); Engine.Debug.LogWarning(42); Engine.Debug.LogError(nil); return 'ok'", "ok"},
        {"return tostring(IsNull(Engine.Camera.main))", "true"},
        {"Engine.Application.Quit(); return 'ok'", "ok", 1},
    });
    EXPECT_TRUE(log.Contains(LogType::Log, "hello"));
    EXPECT_TRUE(log.Contains(LogType::Warning, "42"));
    // A nil argument is logged as the text "nil" rather than rejected.
    EXPECT_TRUE(log.Contains(LogType::Error, "nil"));
    // Quit was followed by one frame, after which the runtime must report that it has stopped.
    EXPECT_FALSE(rt.running());
}

TEST_F(EngineScriptBindingsTest, WidgetsAudioAndTweens) {
    // Out-of-range values are clamped: the slider's 20 becomes its maximum of 10, and a volume of
    // 2 becomes 1. The color result "10" is red 1 followed by green 0. The move lasts 0.05 s and
    // gets ten frames to finish and call its completion function, while the tween of zero length
    // gets two frames to set v to 4.
    RunCases({
        {"go = Engine.GameObject.New('w'); t = go:AddComponent('Engine.Text'); t.text = 'hi'; return t.text", "hi"},
        {"t.color = Color.New(1, 0, 0, 1); return t.color.r .. t.color.g", "10"},
        {"s = go:AddComponent('Engine.Slider'); s.maxValue = 10; s.value = 20; return s.value", "10"},
        {"tg = go:AddComponent('Engine.Toggle'); tg.isOn = true; tg.interactable = false\n"
         "return tostring(tg.isOn) .. tostring(tg.interactable)", "truefalse"},
        {"a = go:AddComponent('Engine.AudioSource'); a.volume = 2; a.loop = true\n"
         "return a.volume .. tostring(a.loop) .. tostring(a.isPlaying)", "1truefalse"},
        {"c = go:AddComponent('Engine.Camera'); go.tag = 'MainCamera'; return tostring(Engine.Camera.main == c)", "true"},
        {"done = false; tw = Engine.Tween.Move(go.transform, Vector3.New(10, 0, 0), 0.05)\n"
         "tw:SetEase(Engine.Ease.Linear):OnComplete(function() done = true end); return tostring(tw:IsPlaying())",
         "true", 10},
        {"return tostring(done) .. ' ' .. go.transform.position.x", "true 10"},
        {"v = 0; Engine.Tween.To(function() return v end, function(x) v = x end, 4, 0):SetDelay(0); return 'ok'", "ok", 2},
        {"return v", "4"},
    });
}

TEST_F(EngineScriptBindingsTest, ArgumentErrors) {
    // The first chunk assigns go before it fails, so the following cases can use the object. A
    // bare "error:" accepts any script error where the wording does not matter. Calling SetParent
    // with a dot passes nil as the object, which leads to the hint about ":". The Destroy case
    // near the end is meant to succeed: its single frame completes the destruction, so that
    // reading go.name afterwards fails.
    RunCases(
        {
            {"go = Engine.GameObject.New('x'); return go:GetComponent('Nope')",
             "GameObject.GetComponent: unknown component type 'Nope'"},
            {"return go:AddComponent('Engine.Transform')", "\"Engine.Transform\" cannot be created"},
            {"return go:AddComponent('Vector3')", "unknown component type 'Vector3'"},
            {"go.transform.position = 5", "Vector3 expected, got number"},
            {"go.layer = 40", "error:"},
            {"return go.transform:GetChild(3)", "error:"},
            {"return go.transform.SetParent(nil)", "use ':' to call methods"},
            {"go.transform:SetParent(go.transform)", "error:"},
            {"return Engine.GameObject.Instantiate(nil)", "no overload of 'Engine.GameObject.Instantiate'"},
            {"Engine.Screen.SetResolution(0, 10, false)", "is not positive"},
            {"Engine.Time.fixedDeltaTime = 0", "error:"},
            {"return Engine.LayerMask.GetMask('UI', 3)", "bad argument #2 to 'Engine.LayerMask.GetMask' (string expected"},
            {"Engine.Tween.Move(go.transform, Vector3.zero, -1)", "is not a number >= 0"},
            {"Engine.Tween.To(1, 2, 3, 4)", "no overload of 'Engine.Tween.To'"},
            {"Engine.Time.frameCount = 3", "read-only"},
            {"Engine.Object.Destroy(go); return 'ok'", "ok", 1},
            {"return go.name", "attempt to use a destroyed Engine.GameObject"},
        },
        true);
}

}  // namespace
}  // namespace Engine
