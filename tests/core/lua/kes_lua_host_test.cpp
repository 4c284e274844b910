/*
 * Drives KesLua through a simulated engine runtime and judges it by the lines its scripts log, by
 * captured errors and by KesLua::Instance(). Tests of a running host call Start first, because the
 * static lookups and calls go through the current instance and come back empty without one. They
 * then advance frames or inject pause, focus, scene and quit events, and count the resulting log
 * lines. Failed starts have their own setups: one fixture swaps the script content before
 * Initialize, and the last test builds a runtime without a camera.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/core/runtime.h"
#include "engine/script/lua_vm.h"
#include "kestrune/core/base/persistent_event.h"
#include "tests/core/lua/host_fixture.h"

namespace Kestrune {
namespace {

constexpr int kFrames = 5;

class KesLuaHostTest : public ::testing::Test, protected Testing::HostFixture {
protected:
    // ASSERT_NE needs a void function, so a null host is recorded here as a failure and still
    // handed to the test.
    KesLua* Start() {
        KesLua* host = KesLua::Initialize();
        EXPECT_NE(host, nullptr);
        return host;
    }
};

// With no host, lookups give invalid handles, CallFunction gives an empty result, and DoFile and
// LuaGC return quietly instead of throwing.
TEST_F(KesLuaHostTest, NothingResolvesBeforeInitialize) {
    EXPECT_EQ(KesLua::Instance(), nullptr);
    EXPECT_FALSE(KesLua::GetFunction("Main").Valid());
    EXPECT_FALSE(KesLua::GetTable("string").Valid());
    EXPECT_FALSE(KesLua::CallFunction("Main"));
    EXPECT_NO_THROW(KesLua::DoFile("Main.lua"));
    EXPECT_NO_THROW(KesLua::LuaGC());
}

TEST_F(KesLuaHostTest, StartsOnTheMainCameraAndRequiresTheModules) {
    KesLua* host = Start();
    EXPECT_EQ(host->gameObject(), camera);
    EXPECT_EQ(KesLua::Instance(), host);
    // The script logs one line per module, its values joined by four spaces. A count of exactly
    // one shows that require gave a table and that startup ran the script a single time.
    for (const char* name : {"cjson", "cjson.safe", "lpeg", "socket.core", "mime.core", "struct", "pb"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(CountLine(std::string("require    ") + name + "    table"), 1u);
    }
    // Both script roots hold a ui/panel.lua. The line says "bases" because the LuaBases root is
    // searched first.
    EXPECT_EQ(CountLine("panel    bases"), 1u);
    EXPECT_EQ(CountLine("secret    deciphered"), 1u);
    EXPECT_EQ(CountLine("json    [1,2]"), 1u);
    EXPECT_EQ(CountLine("Main"), 1u);
    EXPECT_TRUE(KesLua::GetFunction("OptimizeLuaMemoryStreamGetData").Valid());
}

TEST_F(KesLuaHostTest, ForwardsFramesAndKeepsCallingAfterAnError) {
    Start();
    runtime.RunFrames(kFrames);
    EXPECT_EQ(CountLine("Main"), 1u);
    // One update raises an error on purpose, yet the lines for frames 1 to 5 each appear once. An
    // error in a script callback therefore costs that call and not the ones after it.
    for (int i = 1; i <= kFrames; ++i) EXPECT_EQ(CountLine("Update    " + std::to_string(i)), 1u) << i;
    EXPECT_EQ(CountLine("LateUpdate"), static_cast<size_t>(kFrames));
    // FixedUpdate gets a lower bound, not an exact count, since the test does not tie it to the
    // number of frames.
    EXPECT_GT(CountLine("FixedUpdate"), 0u);
    EXPECT_TRUE(log.Contains(Engine::LogType::Exception, "update failed on purpose"));
    EXPECT_EQ(log.Count(Engine::LogType::Exception), 1u);
}

TEST_F(KesLuaHostTest, FocusPauseAndSceneLoads) {
    Start();
    runtime.InjectPause(true);
    runtime.InjectPause(false);
    runtime.InjectFocus(false);
    // The counts are read after one step, so the checks hold whether a notice arrives at once or
    // with the next frame.
    runtime.Step();
    EXPECT_EQ(CountLine("Pause    true"), 1u);
    EXPECT_EQ(CountLine("Pause    false"), 1u);
    EXPECT_EQ(CountLine("Focus    false"), 1u);
    EXPECT_EQ(CountLine("Focus    true"), 0u);
    Engine::Scene& extra = runtime.scenes().CreateScene("Extra", 3);
    // The index 3 given to CreateScene is the number the script reports. No step runs between the
    // load and the check, so the notice must be delivered during the call.
    runtime.scenes().AddLoadedScene(extra, Engine::LoadSceneMode::Additive);
    EXPECT_EQ(CountLine("Level    3"), 1u);
}

// Quitting logs two "Quit" lines where plain destruction logs one, so a script's quit handler has
// to tolerate a second call.
TEST_F(KesLuaHostTest, QuitCallsOnApplicationQuitTwiceAndCloses) {
    KesLua* host = Start();
    runtime.RequestQuit();
    runtime.Step();
    EXPECT_EQ(CountLine("Quit"), 2u);
    // The host object is still read after the quit step: its machine is closed and Instance() is
    // null, but the component itself must outlive that step.
    EXPECT_FALSE(host->vm()->IsOpen());
    EXPECT_EQ(KesLua::Instance(), nullptr);
    EXPECT_FALSE(KesLua::GetFunction("Main").Valid());
}

TEST_F(KesLuaHostTest, DestroyCallsOnApplicationQuitOnce) {
    KesLua* host = Start();
    runtime.Step();
    // Destruction takes effect inside this call, which is why the quit line is expected before
    // another step runs.
    Engine::DestroyImmediate(host);
    EXPECT_EQ(CountLine("Quit"), 1u);
    EXPECT_EQ(KesLua::Instance(), nullptr);
    // The first step produced "Update 1". Another frame must not reach the script once the host is
    // gone.
    runtime.Step();
    EXPECT_EQ(CountLine("Update    2"), 0u);
}

TEST_F(KesLuaHostTest, StaticLookupsAndCalls) {
    Start();
    KesLua::DoFile("Secret");  // a file that only returns a value
    // With a running host a missing file throws, unlike the silent return before Initialize.
    EXPECT_THROW(KesLua::DoFile("Missing.lua"), Engine::Script::ScriptError);
    // The line above already proves the throw, so this second attempt exists to read the message
    // and needs no failure branch.
    try {
        KesLua::DoFile("Missing.lua");
    } catch (const Engine::Script::ScriptError& e) {
        EXPECT_EQ(e.Message(), "cannot open Missing.lua: No such file or directory");
    }
    // Echo returns its argument count followed by the arguments. Two arguments therefore give
    // three results, "2", "7" and "x", and a call without arguments gives the single result "0".
    KesLua::Instance()->vm()->DoString("Net = { Echo = function(...) return select('#', ...), ... end }");
    EXPECT_TRUE(KesLua::GetTable("Net").Valid());
    EXPECT_FALSE(KesLua::GetFunction("Net.Nope").Valid());
    EXPECT_TRUE(log.Contains(Engine::LogType::Warning, "Net.Nope"));
    auto results = KesLua::CallFunction("Net.Echo", std::vector<LuaArg>{LuaArg(7), LuaArg("x")});
    ASSERT_TRUE(results);
    ASSERT_EQ(results->size(), 3u);
    EXPECT_EQ((*results)[0].ToString(), "2");
    EXPECT_EQ((*results)[2].ToString(), "x");
    auto none = KesLua::CallFunction("Net.Echo");
    ASSERT_TRUE(none);
    EXPECT_EQ((*none)[0].ToString(), "0");
    // Ten is one above LuaExtension::kMaxArgs, so the call is refused with an empty result and no
    // exception.
    std::vector<LuaArg> ten(10, LuaArg(1));
    EXPECT_FALSE(KesLua::CallFunction("Net.Echo", ten));
    EXPECT_NO_THROW(KesLua::LuaGC());
}

// Has no Start helper, because its tests must install their script content before calling
// Initialize.
class KesLuaNoContentTest : public ::testing::Test, protected Testing::HostFixture {};

TEST_F(KesLuaNoContentTest, MissingMainLeavesTheHostAttached) {
    // A missing Main.lua is logged as an exception but does not undo the start: Initialize still
    // returns the host, which stays the instance and accepts frames.
    SetScriptContent(nullptr);
    KesLua* host = KesLua::Initialize();
    ASSERT_NE(host, nullptr);
    EXPECT_TRUE(log.Contains(Engine::LogType::Exception, "cannot open Main.lua: No such file or directory"));
    EXPECT_EQ(KesLua::Instance(), host);
    EXPECT_NO_THROW(runtime.RunFrames(2));
}

// Search roots that are not rooted: the machine cannot start.
class RelativeContent final : public IScriptContent {
public:
    // The host appends "/LuaBases" to this value, so the root it tries is
    // "runs/relative/LuaBases", which is refused for not being absolute.
    std::string LocalURL() const override { return "runs/relative"; }
    bool IsFolderEnciphered(std::string_view) const override { return false; }
};

TEST_F(KesLuaNoContentTest, AMachineThatCannotStartThrowsAndNothingRuns) {
    SetScriptContent(std::make_shared<RelativeContent>());
    try {
        KesLua::Initialize();
        // Without this line, a return from Initialize without a throw would pass unnoticed.
        ADD_FAILURE() << "Initialize returned";
    } catch (const ScriptHostStartError& e) {
        EXPECT_NE(std::string(e.what()).find("the script search root \"runs/relative/LuaBases\" is not a rooted path"),
                  std::string::npos)
            << e.what();
    }
    EXPECT_TRUE(log.Contains(Engine::LogType::Error, "the script host cannot start"));
    EXPECT_EQ(KesLua::Instance(), nullptr);
    EXPECT_FALSE(KesLua::GetFunction("Main").Valid());
    EXPECT_NO_THROW(runtime.RunFrames(3));  // the frame notices find nothing prepared and do nothing
    EXPECT_NO_THROW(runtime.InjectFocus(false));
    EXPECT_NO_THROW(runtime.Step());
}

// A module beside the working directory is not a module of the game.
TEST_F(KesLuaHostTest, RequireSearchesOnlyTheContentRootsAndTheBuiltInModules) {
    const std::filesystem::path cwd = std::filesystem::current_path();
    // The process id in the name keeps test processes that run at the same time out of each
    // other's directory.
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("kes_require_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "stray.lua") << "return 'loaded from the working directory'";
    std::filesystem::current_path(dir);
    Start();
    // pcall turns the failed require into false plus a message, so the chunk carries on and
    // returns all its values from one call.
    const auto results = KesLua::Instance()->vm()->DoString(R"(
        local ok, err = pcall(require, "stray")
        return tostring(ok), tostring(err), require("ui.panel"), package.path
    )");
    // The working directory belongs to the whole process. It is restored before the assertions,
    // since a failed ASSERT returns early and would leave later tests in a removed directory.
    std::filesystem::current_path(cwd);
    std::filesystem::remove_all(dir);
    ASSERT_EQ(results.size(), 4u);
    EXPECT_EQ(results[0].ToString(), "false");
    EXPECT_NE(results[1].ToString().find("module 'stray' not found"), std::string::npos) << results[1].ToString();
    EXPECT_EQ(results[2].ToString(), "bases");
    EXPECT_EQ(results[3].ToString(), "");
}

// Content events call script-visible methods through the running host; a bad call is logged
// and the next one still runs.
TEST_F(KesLuaHostTest, PersistentCallsOfContentEventsRunThroughTheHost) {
    Start();
    Engine::GameObject* door = Engine::GameObject::Create("Door");
    Engine::GameObject* bell = Engine::GameObject::Create("Bell");
    PersistentEvent event;
    // The middle call names a method that GameObject lacks. The bell comes after it, so its
    // deactivation proves that the list went on past the failure.
    event.calls = {{Engine::Ref<Engine::Object>(door), "SetActive", false},
                   {Engine::Ref<Engine::Object>(door), "Ring", {}},
                   {Engine::Ref<Engine::Object>(bell), "SetActive", false}};
    event.Invoke();
    EXPECT_FALSE(door->activeSelf());
    EXPECT_FALSE(bell->activeSelf());
    EXPECT_TRUE(log.Contains(Engine::LogType::Exception, "no method 'Ring' on Engine.GameObject"));
    // The door is inactive at this point, so this also shows that a call reaches an inactive
    // object.
    event.calls = {{Engine::Ref<Engine::Object>(door), "SetActive", true}};
    event.Invoke();
    EXPECT_TRUE(door->activeSelf());
}

TEST(KesLuaWithoutCamera, InitializeLogsAndReturnsNull) {
    // The capture is created before the runtime and destroyed after it, so it covers the runtime's
    // whole life. A missing camera is logged and gives null, where an unusable search root throws.
    Engine::LogCapture log;
    Engine::Runtime runtime;
    EXPECT_EQ(KesLua::Initialize(), nullptr);
    EXPECT_TRUE(log.Contains(Engine::LogType::Error, "no main camera"));
}

}  // namespace
}  // namespace Kestrune
