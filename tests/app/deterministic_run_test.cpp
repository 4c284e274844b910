// Two runs of the built-in content on the deterministic clock log the same lines on the same
// frames up to the first network step (the version check's first request), however loaded the
// machine is. A probe in both start-up scenes logs every frame, so a line that comes a frame
// earlier or later changes the log. Nothing is stripped: the log has no timestamps, and the
// time-dependent parts (the request URLs' cache-busting query) come after the cut.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "tests/app/client_process.h"

namespace Kestrune::App::Tests {
namespace {

namespace fs = std::filesystem;

// The log before the first line that names a URL; empty when there is none.
std::string UpToTheFirstNetworkStep(const std::string& output) {
    const size_t url = output.find("://");
    if (url == std::string::npos) return {};
    const size_t line = output.rfind('\n', url);
    return output.substr(0, line == std::string::npos ? 0 : line + 1);
}

class DeterministicRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        work = fs::temp_directory_path() / ("kes-deterministic-" + std::to_string(::getpid()));
        fs::remove_all(work);
        fs::create_directories(work);
        fs::copy(ContentDir(), work / "content", fs::copy_options::recursive);
        for (const char* scene : {"Scenes/InitScene.scene", "Scenes/Main.scene"})
            AddFrameProbe(work / "content" / scene);
    }
    void TearDown() override { fs::remove_all(work); }

    static void AddFrameProbe(const fs::path& scene) {
        nlohmann::json doc = nlohmann::json::parse(std::ifstream(scene));
        const nlohmann::json probe = nlohmann::json::object(
            {{"id", 90001},
             {"name", "FrameProbe"},
             {"components",
              nlohmann::json::array({nlohmann::json::object(
                  {{"type", "Kestrune.App.LifecycleLog"}, {"fields", {{"logEveryFrames", 1}}}})})}});
        auto& objects = doc["objects"];
        objects.insert(objects.begin(), probe);
        std::ofstream(scene) << doc.dump(1);
    }

    // One run from a fresh persistent folder (the same path each time, since the log names it).
    ClientRun Run() {
        fs::remove_all(work / "persistent");
        return RunClient({"--content", (work / "content").string(), "--persistent",
                          (work / "persistent").string(), "--fixed-dt", "0.05", "--frames", "400"});
    }

    fs::path work;
};

TEST_F(DeterministicRunTest, TwoRunsLogTheSameLinesOnTheSameFramesUpToTheFirstNetworkStep) {
    const ClientRun first = Run();
    const ClientRun second = Run();
    ASSERT_EQ(first.exitCode, 0) << first.output;
    ASSERT_EQ(second.exitCode, 0) << second.output;
    const std::string log = UpToTheFirstNetworkStep(first.output);
    for (const char* expected :
         {"[FrameProbe] Update #1 ", "Init Scene Start", "[Patch screen] Preparing the game..."})
        ASSERT_NE(log.find(expected), std::string::npos)
            << expected << " is not before the first network step in\n"
            << first.output;
    EXPECT_EQ(UpToTheFirstNetworkStep(second.output), log);
}

}  // namespace
}  // namespace Kestrune::App::Tests
