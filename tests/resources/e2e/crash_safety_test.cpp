#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <map>
#include <random>
#include <thread>

#include "tests/resources/e2e/crash_tree.h"
#include "tests/support/nginx/nginx_server.h"

namespace Kestrune::Tests::E2E {
namespace {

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

int Wait(pid_t pid) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Every record marked complete names a file that is byte-identical to its source.
void ExpectCompletedRecordsHold(const ContentTree& tree, const fs::path& local) {
    std::map<std::string, const std::vector<uint8_t>*> bundles;
    for (const auto& file : tree.entries[1].files) bundles[file.path] = &file.bytes;
    const auto text = ReadAll(local / "BundlesList.dat");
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
    std::mt19937 random(::testing::UnitTest::GetInstance()->random_seed());
    std::uniform_int_distribution<int> delay(30, 600);
    for (int kill = 0; kill < 8; ++kill) {
        const pid_t child = Spawn(work / "local", url);
        std::this_thread::sleep_for(std::chrono::milliseconds(delay(random)));
        ::kill(child, SIGKILL);
        Wait(child);
        ExpectCompletedRecordsHold(tree, work / "local");
    }
    ASSERT_EQ(Wait(Spawn(work / "local", url)), 0);
    ExpectIdentical(tree, work / "local");
    ExpectCompletedRecordsHold(tree, work / "local");
    nginx.reset();
    fs::remove_all(work);
}

}  // namespace
}  // namespace Kestrune::Tests::E2E
