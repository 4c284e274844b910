/*
 * Kills a patching child process again and again on one local folder, then lets a last run finish
 * and demands the same files as in the source tree. After each kill, and once more at the end, the
 * bundle list on disk is parsed and its completed records are held against the source bytes. One
 * nginx serves all the runs, so its request log can show at the end that interrupted downloads
 * were continued with range requests.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <random>
#include <thread>

#include "tests/resources/e2e/crash_tree.h"
#include "tests/support/nginx/nginx_server.h"

namespace Kestrune::Tests::E2E {
namespace {

// Starts the patch child with its output discarded. execl returns only on failure, and _exit then
// ends the forked copy without running the parent's exit handlers or flushing its buffers a second
// time. The caller has to reap the returned pid.
pid_t Spawn(const fs::path& local, const std::string& url) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 1);
        ::dup2(null, 2);
        ::execl(KES_PATCH_CHILD, KES_PATCH_CHILD, local.c_str(), url.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    return pid;
}

// Reaps the child and gives its exit code, or -1 when a signal ended it, so a killed run cannot
// pass for exit code 0.
int Wait(pid_t pid) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Kills `child` as soon as `ready` holds (polled), unless it ends first or `limit` passes.
void KillWhen(pid_t child, const std::function<bool()>& ready, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    int status = 0;
    while (!ready() && std::chrono::steady_clock::now() < end) {
        // A child that ended by itself is reaped here, so its pid may be reused and must not be
        // signalled any more.
        if (::waitpid(child, &status, WNOHANG) == child) return;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    ::kill(child, SIGKILL);
    // Waiting makes sure that the child has stopped writing before the caller inspects the local
    // folder.
    Wait(child);
}

// The partial files of the large bundles, with their full sizes.
std::vector<std::pair<fs::path, uintmax_t>> LargePartials(const ContentTree& tree, const fs::path& server,
                                                          const fs::path& local) {
    // The full size is that of the file stored on the server, not of the source bytes, because the
    // bundles are compressed. entries[1] is the bundle entry of MakeTree.
    std::vector<std::pair<fs::path, uintmax_t>> partials;
    for (const auto& file : tree.entries[1].files)
        if (file.path.starts_with("Bundles/large/"))
            partials.emplace_back(local / (file.path + ".part"),
                                  fs::file_size(server / "1" / "Bundles" / file.path));
    return partials;
}

// Gives 0 for a missing file instead of throwing, since a partial file may not exist yet or may
// vanish while it is polled.
uintmax_t SizeOf(const fs::path& path) {
    std::error_code error;
    const auto size = fs::file_size(path, error);
    return error ? 0 : size;
}

// Every record marked complete names a file that is byte-identical to its source.
void ExpectCompletedRecordsHold(const ContentTree& tree, const fs::path& local) {
    std::map<std::string, const std::vector<uint8_t>*> bundles;
    // The map points into the tree, which spares copying the 12 MiB bundles.
    for (const auto& file : tree.entries[1].files) bundles[file.path] = &file.bytes;
    const auto text = ReadAll(local / "BundlesList.dat");
    // Without a list no record claims to be complete, as when a run dies before writing one.
    if (text.empty()) return;
    const auto list = Resource::ParseLocalResourceContainer(std::string(text.begin(), text.end()));
    for (const auto& [key, record] : list.ResourceInfos)
        if (record.Completed) {
            EXPECT_TRUE(ReadAll(local / record.Path) == *bundles.at(key)) << key;
        }
}

TEST(CrashSafetyTest, KilledPatchesResumeToAnIdenticalTree) {
    if (!NginxServer::Available()) GTEST_SKIP() << "nginx is not installed";
    const fs::path work = fs::temp_directory_path() / ("kes-crash-" + std::to_string(::getpid()));
    fs::remove_all(work);
    const ContentTree tree = CrashTree();
    BuildContentTree(tree, work / "server");
    auto nginx = NginxServer::Start(work / "server");
    const std::string url = nginx->Url("/");
    const auto partials = LargePartials(tree, work / "server", work / "local");
    // Taking the seed from GoogleTest makes the series of delays repeatable for a given seed.
    std::mt19937 random(::testing::UnitTest::GetInstance()->random_seed());
    std::uniform_int_distribution<int> delay(30, 600);
    for (int kill = 0; kill < 8; ++kill) {
        const pid_t child = Spawn(work / "local", url);
        // Every other kill lands while this run's download of a large bundle is halfway on disk, the
        // others at random.
        if (kill % 2 == 0) {
            std::vector<uintmax_t> before;
            for (const auto& [path, full] : partials) before.push_back(SizeOf(path));
            KillWhen(
                child,
                [&] {
                    for (size_t i = 0; i < partials.size(); ++i) {
                        const uintmax_t size = SizeOf(partials[i].first);
                        // A partial file left by an earlier kill may already be halfway, so its
                        // size must also have changed: with 5000000 bytes before, 5000000 is a
                        // leftover, while 5100000 means that this run is writing.
                        if (size != before[i] && size > 0 && size < partials[i].second) return true;
                    }
                    return false;
                },
                std::chrono::seconds(60));
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(delay(random)));
            ::kill(child, SIGKILL);
            Wait(child);
        }
        ExpectCompletedRecordsHold(tree, work / "local");
    }
    // After eight killed runs this ninth one is left alone and must succeed from whatever they
    // left behind.
    ASSERT_EQ(Wait(Spawn(work / "local", url)), 0);
    ExpectIdentical(tree, work / "local");
    ExpectCompletedRecordsHold(tree, work / "local");
    // Resumes start where the bytes on disk stopped: the partial files of killed runs were resumed.
    const auto requests = nginx->Requests();
    // A dash stands for a request without a range. Asking for status 206 as well leaves out range
    // requests that were answered with the whole file.
    const auto resumed = std::count_if(requests.begin(), requests.end(), [](const NginxRequest& r) {
        return r.range != "-" && r.status == 206;
    });
    RecordProperty("resumed_ranges", static_cast<int>(resumed));
    std::printf("resumed ranges: %d\n", static_cast<int>(resumed));
    EXPECT_GT(resumed, 0);
    // The server is released before the folder it serves is deleted.
    nginx.reset();
    fs::remove_all(work);
}

}  // namespace
}  // namespace Kestrune::Tests::E2E
