// The sample game end to end, as scripts/demo runs it but on the deterministic clock: the client
// executable patches from nginx, runs the sample scripts, talks to the sample game server and walks
// the player across the sample field; a second run finds nothing to patch.
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <string>

#include "tests/support/hub_server/hub_server.h"
#include "tests/support/nginx/nginx_server.h"

namespace {

namespace fs = std::filesystem;
using Kestrune::Tests::HubServer;
using Kestrune::Tests::HubServerOptions;
using Kestrune::Tests::NginxServer;

struct ProcessResult {
    // Stays -1 when the command cannot be started, so an ungathered result does not look like
    // success.
    int exitCode = -1;
    std::string output;
};

ProcessResult Execute(const std::string& command) {
    ProcessResult run;
    // Merging stderr into stdout keeps both in one text, which the order checks and failure
    // messages rely on.
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe) return run;
    std::array<char, 4096> chunk;
    size_t n;
    while ((n = fread(chunk.data(), 1, chunk.size(), pipe)) > 0) run.output.append(chunk.data(), n);
    const int status = pclose(pipe);
    // A status from a signal carries no exit code, so it is mapped to -1 as well.
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

std::string Source(const std::string& path) {
    // KES_SOURCE_DIR must be set in the environment; there is no fallback.
    return std::string(std::getenv("KES_SOURCE_DIR")) + "/" + path;
}
std::string Binary(const std::string& path) {
    return std::string(std::getenv("KES_BINARY_DIR")) + "/" + path;
}

nlohmann::json ReadJson(const fs::path& path) {
    return nlohmann::json::parse(std::ifstream(path));
}
void WriteJson(const fs::path& path, const nlohmann::json& json) {
    // The temporary stream closes at the end of this statement, so the file is complete before a
    // client reads it.
    std::ofstream(path) << json.dump(1);
}

// Gives a test its own directory tree, web server and game server. Setup runs in a fixed order:
// build the mesh, pack the content, start the servers, then write their addresses into the
// client's content.
class SampleGameE2ETest : public ::testing::Test {
protected:
    void SetUp() override {
        // The skip leaves SetUp at once, but TearDown still runs, then with null servers and an
        // empty path.
        if (!NginxServer::Available()) GTEST_SKIP() << "nginx is not installed";
        work = fs::temp_directory_path() / fmt::format("kes-sample-e2e-{}", ::getpid());
        // Clears what an earlier process with the same id may have left behind.
        fs::remove_all(work);
        fs::create_directories(work / "persistent");
        // The sample content with the field's navigation mesh, built by the tool as the demo does.
        fs::copy(Source("samples/content"), work / "content-src", fs::copy_options::recursive);
        // The mesh is written into the source tree before the content builder packs that tree, so
        // it is served and patched like other content.
        const ProcessResult mesh = Execute(fmt::format(
            "{} {} {}", Binary("tools/navmesh_builder/kes-navmesh-builder"),
            Source("samples/navigation/SampleField.obj"), (work / "content-src/SampleField.bin").string()));
        ASSERT_EQ(mesh.exitCode, 0) << mesh.output;
        // The builder gets its key pair from the same settings file that is later copied into the
        // client's content, so both sides use one key.
        const nlohmann::json crypt = ReadJson(Source("content/Settings/CryptSettings.asset"))["fields"];
        const ProcessResult build = Execute(
            fmt::format("KES_CRYPT_KEY={} KES_CRYPT_IV={} {} {} {} --version 1 --app-version 1.0.0 "
                        "--encipher-folder LuaScripts",
                        crypt["_encryptKey"].get<std::string>(), crypt["_encryptIV"].get<std::string>(),
                        Binary("tools/content_builder/kes-content-builder"), (work / "content-src").string(),
                        (work / "server").string()));
        ASSERT_EQ(build.exitCode, 0) << build.output;
        nginx = NginxServer::Start(work / "server");
        ASSERT_TRUE(nginx);
        hub = std::make_unique<HubServer>(HubServerOptions{});
        // This comes last because it needs the web server's address and the game server's port.
        // The builder's whole output is parsed, stderr included, so it must print nothing but the
        // JSON.
        PrepareContent(nlohmann::json::parse(build.output));
    }
    void TearDown() override {
        // The servers stop before the directory that nginx serves is removed.
        hub.reset();
        nginx.reset();
        fs::remove_all(work);
    }

    // The built-in content pointed at these servers, with a player who confirms every dialog.
    void PrepareContent(const nlohmann::json& patchSettings) {
        // Edits go to a copy, so the source tree stays unchanged.
        fs::copy(Source("content"), work / "content", fs::copy_options::recursive);
        const fs::path resource = work / "content/Settings/ResourceSettings.asset";
        nlohmann::json settings = ReadJson(resource);
        settings["fields"]["_remoteUrl"] = nginx->Url("/");
        settings["fields"]["_patchSettings"] = patchSettings;
        WriteJson(resource, settings);
        const fs::path game = work / "content/Settings/GameSetting.asset";
        nlohmann::json gameSetting = ReadJson(game);
        // The port is known only once the server runs, so it is written in here and not stored in
        // the content.
        gameSetting["fields"]["_info"]["GameServerIp"] = fmt::format("tcp://127.0.0.1:{}", hub->Port());
        WriteJson(game, gameSetting);
        const fs::path scene = work / "content/Scenes/Main.scene";
        nlohmann::json main = ReadJson(scene);
        for (auto& object : main["objects"])
            for (auto& component : object["components"])
                if (component["type"] == "Kestrune.Resource.PatchScreenConsole")
                    component["fields"]["autoConfirm"] = true;
        WriteJson(scene, main);
    }

    ProcessResult RunClient() {
        // A client that never quits fails the run (exit 124) instead of hanging it.
        return Execute(
            fmt::format("timeout --kill-after=10 300 {} --content {} --persistent {} --fixed-dt 0.033",
                        Binary("app/kestrune"), (work / "content").string(), (work / "persistent").string()));
    }

    // Leaves the .dat files and Binaries.txt out of both counts below, so requests can be compared
    // with files on disk.
    static bool IsContent(const std::string& path) {
        return !path.ends_with(".dat") && !path.ends_with("Binaries.txt");
    }
    size_t ContentDownloads() const {
        size_t n = 0;
        // Counts requests whose path starts with the folder of version 1. The list covers the
        // server's whole life, so the number adds up over both client runs.
        for (const auto& request : nginx->Requests())
            n += request.uri.find("/1/") == 0 && IsContent(request.uri);
        return n;
    }
    // Every content file of the tree: the binaries, the asset bundles, Main.lua, the script package.
    size_t ContentFiles() const {
        size_t n = 0;
        for (const auto& item : fs::recursive_directory_iterator(work / "server/1"))
            n += item.is_regular_file() && IsContent(item.path().string());
        return n;
    }

    static void ExpectInOrder(const std::string& output, std::initializer_list<const char*> steps) {
        size_t at = 0;
        for (const char* step : steps) {
            const size_t found = output.find(step, at);
            ASSERT_NE(found, std::string::npos) << step << " missing or out of order in\n" << output;
            // The next search begins at the start of this match, not behind it, so a step listed
            // twice in a row would match the same place.
            at = found;
        }
    }

    fs::path work;
    std::unique_ptr<NginxServer> nginx;
    std::unique_ptr<HubServer> hub;
};

TEST_F(SampleGameE2ETest, FirstRunPatchesAndPlaysSecondRunPatchesNothing) {
    const ProcessResult first = RunClient();
    EXPECT_EQ(first.exitCode, 0) << first.output;
    // Network, sound, interface and walking steps can interleave, so they are checked in separate
    // chains, not as one fixed sequence. The closing "quitting" step shows that they happened
    // before the client shut down.
    ExpectInOrder(
        first.output,
        {"Init Scene Start", "[Patch screen] Preparing the game...", "OnVersionChecked : ResourcesMatch",
         "[Patch screen] dialog: Download game assets", "[Patch screen] pressing OK",
         "KesResource Initialized.", "[Patch screen] Content is up to date. 95%",
         "Sample game: Main.lua runs", "Sample game: connected to the game server",
         "Sample game: the game server answered \"Hello from the sample game\"", "Sample game: quitting"});
    ExpectInOrder(first.output,
                  {"Sample game: music started", "Sample game: sound started", "Sample game: sound ended",
                   "Sample game: particle effect started", "Sample game: particle effect ended",
                   "Sample game: music ended", "Sample game: quitting"});
    ExpectInOrder(first.output,
                  {"Sample game: the panel shows \"Welcome to the sample game\"",
                   "Sample game: the button \"Hello\" was clicked on ButtonHello", "Sample game: quitting"});
    // The positions are cut off after the x value, so the walk from -5.0 to 5.0 is checked without
    // fixing the other coordinates.
    ExpectInOrder(
        first.output,
        {"Sample game: music ended", "Sample game: the sample field is loaded with its navigation mesh",
         "Sample game: the player walks from (-5.0, ", "Sample game: the player heads for node 1",
         "Sample game: the player heads for node 2", "Sample game: the player arrived at (5.0, ",
         "Sample game: quitting"});
    // The walk starts once the animator has its controller; the body's notice may come later.
    ExpectInOrder(first.output, {"Sample game: the sample field is loaded with its navigation mesh",
                                 "Sample game: the player's body is ready (Avatar_001",
                                 "Sample game: the player arrived at (5.0, "});
    // The two parts are checked one at a time because their order relative to each other is not
    // fixed. The temporary string behind c_str() lives until the call ends.
    for (const char* part : {"Head_00001_001", "Body_00001_001"})
        ExpectInOrder(first.output,
                      {"Sample game: the player's body is ready",
                       fmt::format("Sample game: the player's part material {} is on", part).c_str(),
                       "Sample game: quitting"});
    EXPECT_EQ(first.output.find("the player did not arrive"), std::string::npos) << first.output;
    // As many content requests as content files means the first run fetched the full tree without
    // repeats.
    EXPECT_EQ(ContentDownloads(), ContentFiles());
    EXPECT_TRUE(fs::exists(work / "persistent/LuaBases/Main.lua"));
    EXPECT_TRUE(fs::exists(work / "persistent/Binary/SampleField.bin"));
    // The game server stays up between the runs, so its count is 1 here and 2 after the second
    // client.
    EXPECT_EQ(hub->ConnectionCount(), 1u);

    // The persistent directory now holds the patched content, so this run should go straight to
    // the game.
    const ProcessResult second = RunClient();
    EXPECT_EQ(second.exitCode, 0) << second.output;
    EXPECT_EQ(second.output.find("dialog: Download"), std::string::npos) << second.output;
    ExpectInOrder(second.output, {"KesResource Initialized.", "Sample game: the game server answered",
                                  "Sample game: the player arrived"});
    // The request count is cumulative, so an unchanged total means the second run downloaded no
    // content.
    EXPECT_EQ(ContentDownloads(), ContentFiles());
    EXPECT_EQ(hub->ConnectionCount(), 2u);
}

}  // namespace
