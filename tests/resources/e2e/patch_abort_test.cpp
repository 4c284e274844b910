#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "engine/log/debug.h"
#include "engine/log/log_capture.h"
#include "kestrune/resources/settings/resource_settings.h"
#include "tests/resources/e2e/e2e_support.h"
#include "tests/support/content_builder/patch_runner.h"
#include "tests/support/http_server/http_test_server.h"

namespace Kestrune::Tests::E2E {
namespace {

using namespace std::chrono_literals;

struct AbortCase {
    const char* name;
    const char* suffix;  // of the files whose first start aborts: a bundle entry's batch or the binaries stage
    int bundles;         // only the files of one stage: no other start logs while it holds a lock
    int binaries;
};

class PatchAbortTest : public ::testing::TestWithParam<AbortCase> {
protected:
    void SetUp() override {
        work =
            fs::temp_directory_path() / ("kes-abort-" + std::to_string(::getpid()) + "-" + GetParam().name);
        fs::remove_all(work);
    }
    void TearDown() override { fs::remove_all(work); }

    fs::path work;
};

// The abort arrives while a download is being started (from a log sink on the starting thread),
// so it lands inside a batch: nothing starts after it and every started download is closed.
TEST_P(PatchAbortTest, AbortDuringAStartLeavesNoDownloadRunning) {
    const std::string suffix = GetParam().suffix;
    const ContentTree tree = MakeTree(GetParam().bundles, 0, GetParam().binaries, 3000);
    BuildContentTree(tree, work / "server");
    HttpTestServer server;
    server.ServeFolder(work / "server");
    for (const auto& entry : tree.entries) {
        for (const auto& list : entry.binariesLists)
            for (const auto& file : list.files)
                server.SetFault("/1/" + entry.name + "/" + file.path, {HttpFault::Delay, -1, 500ms});
        for (const auto& file : entry.files)
            server.SetFault("/1/" + entry.name + "/" + file.path, {HttpFault::Delay, -1, 500ms});
    }
    Engine::LogCapture log;
    PatchRunner runner(tree, server.Url("/"), work / "local");
    std::atomic<bool> aborted{false};
    auto isStart = [&](const std::string& message) {
        return message.starts_with("下載 ") && message.find("\n寫入 ") != std::string::npos &&
               message.ends_with(suffix + ".part");
    };
    const auto sink = Engine::Debug::AddSink([&](const Engine::LogEntry& entry) {
        if (isStart(entry.message) && !aborted.exchange(true))
            Resource::ResourceSettings::Loaded()->AssetPatcher()->OnAbort();
    });
    runner.Run(30s, [&] { return aborted.load(); });
    Engine::Debug::RemoveSink(sink);
    ASSERT_TRUE(aborted);

    // Every start ends: closed (logged as interrupted) or, had it not been closed, completed.
    const auto files = ExpectedFiles(tree, work / "local");
    auto count = [&](auto&& matches) {
        size_t n = 0;
        for (const auto& entry : log.Entries()) n += matches(entry.message);
        return n;
    };
    auto completed = [&] {
        size_t n = 0;
        for (const auto& file : files) n += file.path.string().ends_with(suffix) && fs::exists(file.path);
        return n;
    };
    auto interrupted = [&](const std::string& message) {
        return message.starts_with("下載已中斷: ") && message.find(suffix + "?") != std::string::npos;
    };
    const auto end = std::chrono::steady_clock::now() + 30s;
    while (count(interrupted) + completed() < count(isStart) && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(10ms);
    EXPECT_EQ(count(isStart), 1u);
    EXPECT_EQ(count(interrupted), 1u);
    EXPECT_EQ(completed(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Stages, PatchAbortTest,
                         ::testing::Values(AbortCase{"BundleBatch", ".bundle", 20, 0},
                                           AbortCase{"BinariesStage", ".bin", 0, 20}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace Kestrune::Tests::E2E
