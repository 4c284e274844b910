/*
 * Exercises KesHttp through its Lua binding, against a local server. Requests run in the
 * background, and their callbacks are queued on a main thread executor that the fixture installs,
 * so script state changes only while the test drains it. A test therefore starts requests in one
 * piece of script, drains until a Lua condition holds, and then reads the results back as strings.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <unistd.h>

#include "engine/async/main_thread_executor.h"
#include "engine/content/asset_loader.h"
#include "engine/log/log_capture.h"
#include "engine/script/lua_vm.h"
#include "engine/script/script_error.h"
#include "engine/types/type_registry.h"
#include "kestrune/integration/registration/application_types.h"
#include "tests/support/http_server/http_test_server.h"

namespace Kestrune::Network::Http {
namespace {
using namespace std::chrono_literals;

// KesHttp as scripts use it; the callbacks arrive while the main thread drains.
class HttpScriptTest : public ::testing::Test {
protected:
    // Types have to be registered before the VM can take them over, and the server must be running
    // before its URLs become Lua globals. The process id in the folder name keeps parallel test
    // processes apart.
    void SetUp() override {
        previous = Engine::SetMainThreadExecutor(&executor);
        RegisterApplicationTypes(types, loaders);
        vm.RegisterTypes(types);
        server.SetBody("/t", "body");
        vm.SetGlobal("URL", server.Url("/t"));
        vm.SetGlobal("MISSING", server.Url("/missing"));
        folder = std::filesystem::temp_directory_path() / ("kes_http_script_" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        vm.SetGlobal("FILE", (folder / "f.txt").string());
    }
    // The VM is closed first. Whatever is still queued is then drained while this executor is
    // installed, and only afterwards is the previous one put back, since the fixture's executor
    // dies with the test.
    void TearDown() override {
        vm.Close();
        executor.Drain();
        Engine::SetMainThreadExecutor(previous);
        std::filesystem::remove_all(folder);
    }
    // Uses the first returned value, and at(0) throws if there is none. That is why the scripts
    // with nothing to report end in "return true".
    std::string Run(const std::string& code) { return vm.DoString(code).at(0).ToString(); }
    // Alternates between draining and testing a Lua expression for up to 10 seconds. The condition
    // can see globals only, as each check is a separate piece of script. The final evaluation is
    // returned, so a timeout shows up as "false" in the failed assertion.
    std::string DrainUntil(const std::string& condition) {
        const auto end = std::chrono::steady_clock::now() + 10s;
        while (Run("return tostring(" + condition + ")") != "true" && std::chrono::steady_clock::now() < end) {
            executor.Drain();
            std::this_thread::sleep_for(5ms);
        }
        return Run("return tostring(" + condition + ")");
    }

    Engine::MainThreadExecutor executor;
    Engine::MainThreadExecutor* previous = nullptr;
    Engine::TypeRegistry types;
    Engine::AssetLoaderRegistry loaders;
    Engine::Script::LuaVM vm;
    Tests::HttpTestServer server;
    std::filesystem::path folder;
};

TEST_F(HttpScriptTest, GetsSavesAndReportsFailures) {
    Run(R"(
        local H = Kestrune.Network.Http.KesHttp
        got = {}
        H.Get(URL, function(err, text, arg) got.get = tostring(err) .. text .. arg end, "!")
        H.Get(MISSING, function(err, text) got.missing = err ~= nil end, nil, 5, 0)
        H.SyncGet(URL, function(err, text) got.sync = text end)
        state = H.Save(URL, FILE, function(err, arg) got.save = tostring(err) .. arg end, "#",
                       function(size, total, arg) got.progress = size .. "/" .. total .. arg end)
        return true
    )");
    // The synchronous call has already delivered its text when the script returns, without any
    // drain.
    EXPECT_EQ(Run("return got.sync"), "body");
    EXPECT_EQ(Run("return tostring(got.get)"), "nil");  // not before the frame drains
    EXPECT_EQ(DrainUntil("got.get ~= nil and got.save ~= nil and got.missing ~= nil"), "true");
    // The error is nil on success, which gives "nil" in front of the joined text. The body "body"
    // has 4 bytes, hence "4/4" in progress. Setting a timeout of -1 is ignored, so the 7 set just
    // before it is still read back.
    const struct {
        const char* code;
        const char* expected;
    } cases[] = {
        {"return got.get", "nilbody!"},
        {"return tostring(got.missing)", "true"},
        {"return got.save", "nil#"},
        {"return got.progress", "4/4#"},
        {"return state.URL == URL and state.TotalFileSize", "4"},
        {"local H = Kestrune.Network.Http.KesHttp H.DefaultGetTimeout = 7 H.DefaultGetTimeout = -1 "
         "return H.DefaultGetTimeout", "7"},
        {"local H = Kestrune.Network.Http.KesHttp H.DefaultSaveTimeout = 9 return H.DefaultSaveTimeout", "9"},
    };
    for (const auto& c : cases) EXPECT_EQ(Run(c.code), c.expected) << c.code;
}

TEST_F(HttpScriptTest, ACallbackErrorIsLoggedWithItsTracebackAndTheOthersStillRun) {
    Engine::LogCapture log;
    Run(R"(
        local H = Kestrune.Network.Http.KesHttp
        local function fails() error("callback broke") end
        H.Get(URL, function() fails() end)
        H.Get(URL, function() after = true end)
        return true
    )");
    // The request whose callback works is started second, yet either may finish first, so only its
    // own flag is waited for.
    EXPECT_EQ(DrainUntil("after == true"), "true");
    EXPECT_TRUE(log.Contains(Engine::LogType::Exception, "callback broke"));
    EXPECT_TRUE(log.Contains(Engine::LogType::Exception, "stack traceback:"));
    // Lua words a traceback line differently depending on how it can name the function, so both
    // forms are accepted.
    EXPECT_TRUE(log.Contains(Engine::LogType::Exception, "in upvalue 'fails'") ||
                log.Contains(Engine::LogType::Exception, "in function 'fails'"));
}

TEST_F(HttpScriptTest, BadArgumentsAreScriptErrors) {
    // Each call has one argument of the wrong type: a number as callback, a string as progress
    // callback, a table as URL. The error must reach the script that made the call, not a
    // callback.
    for (const char* code : {"Kestrune.Network.Http.KesHttp.Get(URL, 5)",
                             "Kestrune.Network.Http.KesHttp.Save(URL, FILE, function() end, nil, 'x')",
                             "Kestrune.Network.Http.KesHttp.SyncGet({}, function() end)"}) {
        EXPECT_THROW(vm.DoString(code), Engine::Script::ScriptError) << code;
    }
}

}  // namespace
}  // namespace Kestrune::Network::Http
