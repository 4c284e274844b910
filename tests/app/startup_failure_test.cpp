// The client started with folders given relative to the working directory, and with a script
// host that cannot start, against a content server that answers the version check: the content
// is up to date, so start-up goes straight on to the script host.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "tests/app/client_process.h"
#include "tests/support/http_server/http_test_server.h"

namespace Kestrune::App::Tests {
namespace {

namespace fs = std::filesystem;

class StartupFailureTest : public ::testing::Test {
protected:
    void SetUp() override {
        previous = fs::current_path();
        work = fs::temp_directory_path() / ("kes-startup-" + std::to_string(::getpid()));
        fs::remove_all(work);
        fs::create_directories(work);
        fs::copy(ContentDir(), work / "content", fs::copy_options::recursive);
        server.SetBody("/ResourceVersion_Linux.dat", R"([{"AppVersion": "1.0.0", "ResourceVersion": "1"}])");
        EditResourceSettings([&](nlohmann::json& fields) { fields["_remoteUrl"] = server.Url("/"); });
        fs::current_path(work);
    }
    void TearDown() override {
        fs::current_path(previous);
        fs::remove_all(work);
    }

    template <class F>
    void EditResourceSettings(F edit) {
        const fs::path file = work / "content/Settings/ResourceSettings.asset";
        nlohmann::json settings = nlohmann::json::parse(std::ifstream(file));
        edit(settings["fields"]);
        std::ofstream(file) << settings.dump(1);
    }

    fs::path work;
    fs::path previous;
    Kestrune::Tests::HttpTestServer server;
};

TEST_F(StartupFailureTest, RelativeFoldersAreTakenFromTheWorkingDirectory) {
    // The scripts live in the persistent folder (the local root follows it), as after a patch.
    fs::create_directories(work / "p/LuaBases");
    std::ofstream(work / "p/LuaBases/Main.lua")
        << "function Main() Log('scripts run from the persistent folder') end\n";
    ClientProcess client({"--content", "content", "--persistent", "p", "--fixed-dt", "0.05"});
    ASSERT_TRUE(client.WaitForOutput("scripts run from the persistent folder", std::chrono::seconds(120)))
        << client.output();
    const ClientRun end = client.Terminate();
    EXPECT_TRUE(end.signal == SIGTERM || end.exitCode == 0) << end.output;
    EXPECT_NE(end.output.find((work / "p/Settings.txt").string()), std::string::npos) << end.output;
    EXPECT_EQ(end.output.find("not a rooted path"), std::string::npos) << end.output;
    // No saved sound settings yet: the first run, which is no error.
    EXPECT_EQ(end.output.find("Cryptographic error"), std::string::npos) << end.output;
}

TEST_F(StartupFailureTest, AScriptHostThatCannotStartIsAFatalError) {
    EditResourceSettings([](nlohmann::json& fields) {
        fields["_pathSettings"] = nlohmann::json::parse(
            R"([{"_platform": "LinuxPlayer", "_localPath": "relative/root", "_persistentPath": "{persistentdatapath}"}])");
    });
    const ClientRun run =
        RunClient({"--content", "content", "--persistent", (work / "p").string(), "--fixed-dt", "0.05"});
    EXPECT_EQ(run.signal, 0) << run.output;
    EXPECT_EQ(run.exitCode, 4) << run.output;
    EXPECT_NE(run.output.find(
                  "the script host cannot start: the script search root \"relative/root/LuaBases\" is not a "
                  "rooted path"),
              std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("kestrune: fatal error:"), std::string::npos) << run.output;
}

}  // namespace
}  // namespace Kestrune::App::Tests
