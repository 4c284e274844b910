// Runs the kestrune executable as a user would and checks its output and exit codes.
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

namespace {

struct Result {
    int exitCode = -1;
    std::string output;
};

Result RunClient(const std::string& args) {
    const std::string binary = std::string(std::getenv("KES_BINARY_DIR")) + "/app/kestrune";
    const std::string command = binary + " " + args + " 2>&1";
    Result result;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return result;
    std::array<char, 4096> chunk;
    size_t n;
    while ((n = fread(chunk.data(), 1, chunk.size(), pipe)) > 0) result.output.append(chunk.data(), n);
    int status = pclose(pipe);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

std::string ContentDir() { return std::string(std::getenv("KES_SOURCE_DIR")) + "/content"; }

TEST(Executable, ExitCodes) {
    struct Case {
        std::string args;
        int exitCode;
        std::string expected;
    };
    const Case cases[] = {
        {"--help", 0, "usage: kestrune"},
        {"--frames many", 2, "--frames expects"},
        {"--what", 2, "unknown argument"},
        {"--content /nonexistent/folder --frames 1", 3, "content folder not found"},
    };
    for (const auto& c : cases) {
        Result r = RunClient(c.args);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.args << "\n" << r.output;
        EXPECT_NE(r.output.find(c.expected), std::string::npos) << c.args << "\n" << r.output;
    }
}

TEST(Executable, RunsBothStartUpScenesToThePatchScreen) {
    // No content server listens: the version check fails and the patch screen says so.
    const std::string persistent = ::testing::TempDir() + "kes_app_persistent";
    Result r = RunClient("--content " + ContentDir() + " --persistent " + persistent + " --fixed-dt 0.05 --frames 20000");
    EXPECT_EQ(r.exitCode, 0) << r.output;
    size_t at = 0;
    for (const char* step : {"Init Scene Start", "[Patch screen] Preparing the game...", "OnVersionChecked : ",
                             "[Patch screen] dialog: Download error | "}) {
        size_t found = r.output.find(step, at);
        ASSERT_NE(found, std::string::npos) << step << " missing or out of order in\n" << r.output;
        at = found;
    }
}

TEST(Executable, StopsAfterTheFrameLimit) {
    Result r = RunClient("--content " + ContentDir() + " --fixed-dt 0.02 --frames 5");
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(r.output.find("Init Scene Start"), std::string::npos) << r.output;
}

}  // namespace
