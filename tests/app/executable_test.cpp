// Runs the kestrune executable as a user would and checks its output and exit codes.
#include <gtest/gtest.h>
#include <signal.h>

#include <string>
#include <vector>

#include "tests/app/client_process.h"

namespace Kestrune::App::Tests {
namespace {

std::string Joined(const std::vector<std::string>& args) {
    std::string text;
    for (const auto& a : args) text += (text.empty() ? "" : " ") + a;
    return text;
}

TEST(Executable, ExitCodes) {
    struct Case {
        std::vector<std::string> args;
        int exitCode;
        std::string expected;
    };
    const Case cases[] = {
        {{"--help"}, 0, "usage: kestrune"},
        {{"--frames", "many"}, 2, "--frames expects"},
        {{"--what"}, 2, "unknown argument"},
        {{"--content", "/nonexistent/folder", "--frames", "1"}, 3, "content folder not found"},
    };
    for (const auto& c : cases) {
        ClientRun r = RunClient(c.args);
        EXPECT_EQ(r.exitCode, c.exitCode) << Joined(c.args) << "\n" << r.output;
        EXPECT_NE(r.output.find(c.expected), std::string::npos) << Joined(c.args) << "\n" << r.output;
    }
}

TEST(Executable, RunsBothStartUpScenesToThePatchScreen) {
    // No content server listens: the version check fails and the patch screen says so. The
    // refusal arrives in real time, so the test waits for it rather than for a number of frames.
    const std::string persistent = ::testing::TempDir() + "kes_app_persistent";
    ClientProcess client({"--content", ContentDir(), "--persistent", persistent, "--fixed-dt", "0.05"});
    const char* const last = "[Patch screen] dialog: Download error | ";
    ASSERT_TRUE(client.WaitForOutput(last)) << client.output();
    size_t at = 0;
    for (const char* step :
         {"Init Scene Start", "[Patch screen] Preparing the game...", "OnVersionChecked : ", last}) {
        size_t found = client.output().find(step, at);
        ASSERT_NE(found, std::string::npos) << step << " missing or out of order in\n" << client.output();
        at = found;
    }
    const ClientRun end = client.Terminate();
    EXPECT_TRUE(end.signal == SIGTERM || end.exitCode == 0) << "still running until asked to stop\n"
                                                            << end.output;
}

TEST(Executable, StopsAfterTheFrameLimit) {
    // With the deterministic clock the first scene is read during frame 1 and starts in frame 2;
    // the patch screen comes seconds of game time later.
    struct Case {
        const char* frames;
        std::vector<std::string> present;
        std::vector<std::string> absent;
    };
    const Case cases[] = {
        {"1", {}, {"Init Scene Start"}},
        {"5", {"Init Scene Start"}, {"[Patch screen]"}},
    };
    const std::string persistent = ::testing::TempDir() + "kes_app_frame_limit";
    for (const auto& c : cases) {
        ClientRun r = RunClient({"--content", ContentDir(), "--persistent", persistent, "--fixed-dt", "0.02",
                                 "--frames", c.frames});
        EXPECT_EQ(r.exitCode, 0) << r.output;
        for (const auto& text : c.present)
            EXPECT_NE(r.output.find(text), std::string::npos) << c.frames << " frames: " << text << "\n"
                                                              << r.output;
        for (const auto& text : c.absent)
            EXPECT_EQ(r.output.find(text), std::string::npos) << c.frames << " frames: " << text << "\n"
                                                              << r.output;
    }
}

}  // namespace
}  // namespace Kestrune::App::Tests
