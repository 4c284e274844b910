/*
 * Checks the way from a map number typed into an input field to a navigation mesh load. The
 * fixture loads resource settings from a temporary folder, sets a known local root and connects
 * the field to the viewer through the type registry. A fake navigation module takes the load and
 * records the path it was given, so no mesh file is needed. Tests set the text, call the click
 * handler and read the recorded paths and the log at once, without stepping a frame.
 */
#include "kestrune/characters/scene_viewer/scene_viewer.h"

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/async/worker_pool.h"
#include "engine/content/asset_catalog.h"
#include "engine/ui/input_field.h"
#include "kestrune/characters/navigation/kes_navigation.h"
#include "kestrune/resources/settings/resource_paths.h"
#include "kestrune/resources/settings/resource_settings.h"
#include "tests/characters/support/fake_navigation_module.h"
#include "tests/characters/world/world_fixture.h"

namespace Kestrune::Tests {
namespace {

namespace fs = std::filesystem;
using Navigation::KesNavigation;

TEST(SceneViewerRule, MapNumbersAreUnsigned16BitDecimals) {
    // Here -1 means that parsing gave no value; it cannot clash with a result, as those run from 0
    // to 65535. So 65536 has to be refused and not wrap round to 0, and the last text is too large
    // even for 64 bits. Outer blanks, a plus sign and leading zeros are accepted.
    const std::pair<const char*, int> cases[] = {
        {"12", 12},    {" 7 ", 7},    {"+3", 3},  {"0", 0},     {"65535", 65535},
        {"00012", 12}, {"65536", -1}, {"-1", -1}, {"", -1},     {"  ", -1},
        {"1.5", -1},   {"12a", -1},   {"+", -1},  {"0x10", -1}, {"99999999999999999999", -1}};
    for (const auto& [text, expected] : cases) {
        const auto n = SceneViewer::ParseMapNumber(text);
        // The braces forbid a narrowing conversion, so this compiles only while each value of the
        // result type fits an int.
        EXPECT_EQ(n ? int{*n} : -1, expected) << '"' << text << '"';
    }
}

class SceneViewerTest : public WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        folder = fs::temp_directory_path() / ("kes-viewer-" + std::to_string(::getpid()));
        fs::create_directories(folder);
        // The {name} part is replaced by the entry's _name, which turns the output directory into
        // bin/Binary in the path expected below.
        std::ofstream(folder / "ResourceSettings.asset")
            << R"({"kind": "settings", "type": "Kestrune.Resource.ResourceSettings",
            "fields": {"_patchSettings": [{"_name": "Binary", "_outputDirectory": "bin/{name}", "_patchContet": "Binaries"}]}})";
        catalog = std::make_unique<Engine::AssetCatalog>(runtime.scenes(), runtime.executor(), pool, loaders);
        catalog->AddFolder(folder);
        auto done = Resource::ResourceSettings::InitAsync(*catalog);
        // Frames are stepped while waiting, and the time limit makes a stuck load fail at the
        // assertion below.
        for (const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
             !done.IsReady() && std::chrono::steady_clock::now() < until;) {
            runtime.Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_NE(Resource::ResourceSettings::Loaded(), nullptr);
        // LocalURL is shared by the whole program, so its old value is kept for TearDown to put
        // back.
        savedLocal = Resource::ResourcePaths::LocalURL;
        Resource::ResourcePaths::LocalURL = "/data/local";

        Engine::GameObject* go = Engine::GameObject::Create("SceneViewer");
        field = Engine::GameObject::Create("MapNumber")->AddComponent<Engine::InputField>();
        viewer = go->AddComponent<SceneViewer>();
        SetField(viewer, field);
    }
    void TearDown() override {
        Resource::ResourcePaths::LocalURL = savedLocal;
        Resource::ResourceSettings::Destroy();
        catalog.reset();
        fs::remove_all(folder);
    }
    // The input field through the registered field, as the development scene sets it.
    static void SetField(SceneViewer* viewer, Engine::InputField* input) {
        // The lookup needs the exact registered spelling. The cast further down is unchecked and
        // holds only while the field is a Ref to an InputField.
        const Engine::FieldInfo* f =
            Engine::TypeRegistry::Instance().Of<SceneViewer>()->FindField("_iputField_Map");
        // A failure here returns from this helper only; SetUp goes on after the call.
        ASSERT_NE(f, nullptr);
        *static_cast<Engine::Ref<Engine::InputField>*>(f->address(viewer)) = input;
    }

    // Its destructor brings the native module back after TearDown, even when a test fails.
    Navigation::Tests::RestoreNativeModule restore;
    // With false no mesh is loaded up front, so loadedPaths starts empty and the first entry comes
    // from the viewer.
    std::shared_ptr<Navigation::Tests::FakeModuleState> module = Navigation::Tests::UseFakeModule(false);
    Engine::WorkerPool pool{2};
    fs::path folder;
    std::unique_ptr<Engine::AssetCatalog> catalog;
    std::string savedLocal;
    Engine::InputField* field = nullptr;
    SceneViewer* viewer = nullptr;
};

TEST_F(SceneViewerTest, MapNumberLoadsItsFileThroughTheBinaryEntry) {
    field->SetText("12");
    viewer->OnClickLoadData();
    ASSERT_EQ(module->loadedPaths.size(), 1u);
    // The number 12 is padded to five digits, and the path is joined from the local root, the
    // Binary output directory and the Navigation folder.
    EXPECT_EQ(module->loadedPaths[0], "/data/local/bin/Binary/Navigation/Scene_00012.bin");
    EXPECT_TRUE(KesNavigation::IsLoadNavMeshData());
}

TEST_F(SceneViewerTest, ABadNumberLogsAndKeepsTheMesh) {
    field->SetText("12");
    viewer->OnClickLoadData();
    // One text is above 65535, one has no digits and one is empty. Each adds one error, three in
    // all, and none reaches the module.
    for (const char* text : {"70000", "abc", ""}) {
        field->SetText(text);
        viewer->OnClickLoadData();
    }
    EXPECT_EQ(module->loadedPaths.size(), 1u);
    EXPECT_TRUE(KesNavigation::IsLoadNavMeshData());
    EXPECT_EQ(log.Count(Engine::LogType::Error), 3u);
    EXPECT_TRUE(log.Contains(Engine::LogType::Error, "請重新輸入正確的地圖編號"));
}

}  // namespace
}  // namespace Kestrune::Tests
