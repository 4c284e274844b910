/*
 * Drives a ScriptFrameDriver by hand and checks what Lua handlers and routines leave behind.
 * Scripts append letters to a global named log, and the C++ side reads it back after simulated
 * frames, so the order and number of callbacks show up as plain text. The fixture declares its VM
 * before the driver built on it, so the driver is destroyed first.
 */
#include <gtest/gtest.h>

#include "engine/script/frame_driver.h"
#include "engine/script/lua_vm.h"
#include "engine/script/script_error.h"

namespace Engine::Script {
namespace {

class FrameDriverTest : public ::testing::Test {
protected:
    std::string Log() { return vm.GetTable("_G").Get<std::string>("log"); }
    // The three phases run as fixed, update, late, so a frame logs "FUL" although the scripts
    // register U, L and F in that order.
    void Frame(float dt = 0.1f) {
        driver.OnFixedUpdate(0.02f);
        driver.OnUpdate(dt);
        driver.OnLateUpdate(dt);
    }
    LuaVM vm;
    ScriptFrameDriver driver{vm};
};

TEST_F(FrameDriverTest, EventsFireInOrderAndRejectDuplicates) {
    // The closure removeU keeps the same function value that was added, so Remove can find it; the
    // local u is out of reach for later chunks.
    vm.DoString(R"(
        log = ''
        local function u(dt) log = log .. 'U' end
        assert(Frame.Update:Add(u))
        assert(not Frame.Update:Add(u))
        Frame.LateUpdate:Add(function() log = log .. 'L' end)
        Frame.FixedUpdate:Add(function(dt) log = log .. 'F' end)
        function removeU() return Frame.Update:Remove(u) end)");
    Frame();
    Frame();
    EXPECT_EQ(Log(), "FULFUL");
    vm.DoString("assert(removeU()) assert(not removeU())");
    Frame();
    EXPECT_EQ(Log(), "FULFULFL");
}

TEST_F(FrameDriverTest, FailingHandlerDoesNotStopOthers) {
    vm.DoString(R"(
        log = ''
        Frame.Update:Add(function() error('bad handler') end)
        Frame.Update:Add(function() log = log .. 'ok' end))");
    // The failing handler is registered first, so "ok" in the log proves that the error leaves
    // OnUpdate after the remaining handler has run.
    try {
        driver.OnUpdate(0.1f);
        FAIL();
    } catch (const ScriptError& e) {
        EXPECT_NE(e.Message().find("bad handler"), std::string::npos);
    }
    EXPECT_EQ(Log(), "ok");
}

TEST_F(FrameDriverTest, RoutinesWaitFramesAndSeconds) {
    vm.DoString(R"(
        log = ''
        Routine.Start(function(tag)
            log = log .. tag
            Routine.WaitFrames(2)
            log = log .. 'b'
            coroutine.yield()
            log = log .. 'c'
            Routine.WaitSeconds(0.25)
            log = log .. 'd'
        end, 'a'))");
    EXPECT_EQ(Log(), "a");  // first step runs synchronously
    std::string seen;
    for (int frame = 1; frame <= 7; ++frame) {
        Frame(0.1f);
        // Sampling the last letter after each frame makes a frame without progress repeat the
        // previous letter.
        seen += Log().back();
    }
    // Started before frame 1: WaitFrames(2) resumes in frame 3, yield in frame 4, and 0.25 s
    // from frame 4's start (0.3 s) passes by frame 7's (0.6 s).
    EXPECT_EQ(seen, "aabcccd");
    EXPECT_EQ(driver.RoutineCount(), 0);
}

TEST_F(FrameDriverTest, RoutineErrorsAndStop) {
    vm.DoString(R"(
        log = ''
        r = Routine.Start(function() while true do coroutine.yield() log = log .. 'x' end end)
        Routine.Start(function() coroutine.yield() error('routine failed') end))");
    Frame();  // both wait for the next frame
    EXPECT_THROW(Frame(), ScriptError);
    EXPECT_EQ(Log(), "x");
    Frame();
    EXPECT_EQ(Log(), "xx");  // the failed routine is gone, the other goes on
    vm.DoString("Routine.Stop(r)");
    Frame();
    EXPECT_EQ(Log(), "xx");
    EXPECT_NE(vm.DoString("return select(2, pcall(Routine.WaitFrames, 1))").at(0).ToString().find("outside a routine"),
              std::string::npos);
}

TEST_F(FrameDriverTest, StoppedDriverAndClosedVMAreInert) {
    driver.Stop();
    Frame();
    // This driver is destroyed after vm.Close(), so its destructor also runs against a closed VM.
    ScriptFrameDriver other(vm);
    vm.Close();
    other.OnUpdate(0.1f);
    other.OnLateUpdate(0.1f);
    other.OnFixedUpdate(0.1f);
    EXPECT_EQ(other.RoutineCount(), 0);
}

}  // namespace
}  // namespace Engine::Script
