/*
 * Runs the grow-NPC markers and their manager inside a stepped runtime. The fixture writes a
 * settings asset to a temporary folder and loads it through a catalog; each test then creates
 * markers and steps the runtime so that their start and update code runs. Results are read from
 * transforms, parents, the log and a loader that counts its calls. The settings and the manager
 * are reached through static functions, so they outlive a single test unless they are destroyed,
 * and the fixture does that around each one.
 */
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/async/worker_pool.h"
#include "engine/content/asset_catalog.h"
#include "engine/content/content_loaders.h"
#include "engine/content/settings_asset.h"
#include "kestrune/characters/grow_npc/grow_npc_info.h"
#include "kestrune/characters/grow_npc/grow_npc_mgr.h"
#include "kestrune/characters/grow_npc/grow_npc_setting.h"
#include "tests/characters/world/world_fixture.h"

namespace Kestrune::GrowNpc {
namespace {

using Engine::Vector3;

// Counts the models it is asked for.
class CountingLoader final : public IGrowNpcLoader {
public:
    // Static because the settings name the loader only by its type and no test holds an instance;
    // SetUp puts it back to 0.
    static inline int calls = 0;
    // The comma operator counts the call first and then returns the new object.
    Engine::GameObject* LoadModel(int, int) override { return ++calls, Engine::GameObject::Create("Model"); }
    Engine::GameObject* LoadModel(const std::string&, int) override {
        return ++calls, Engine::GameObject::Create("Model");
    }
};

class GrowNpcTest : public Tests::WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        // The name has to equal m_ClassName in the asset written below, since that string is the
        // only link from the settings to this class.
        Engine::TypeRegistry::Instance()
            .Register<CountingLoader>("Kestrune.Tests.CountingLoader")
            .Implements<IGrowNpcLoader>();
        Engine::RegisterContentLoaders(loaders);
        CountingLoader::calls = 0;
        // The next Instance() call starts a new manager, so no roots of an earlier test carry
        // over.
        GrowNpcMgr::DestroyInstance();
        // The process id keeps test programs that run at the same time out of each other's
        // folders.
        folder = std::filesystem::temp_directory_path() / ("kes-grownpc-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        // The temporary stream closes at the end of this statement, so the file is complete before
        // the catalog is pointed at the folder. The layer value 256 is 1 << 8, the bit of layer 8,
        // which Floor uses by default.
        std::ofstream(folder / "GrowNpcSetting.asset")
            << R"({"kind": "settings", "type": "Kestrune.GrowNpc.GrowNpcSetting",
            "fields": {"correctPositionLayer": 256,
                       "npcLoaderType": {"m_AssemblyName": "Kestrune", "m_ClassName": "Kestrune.Tests.CountingLoader"}}})";
        catalog = std::make_unique<Engine::AssetCatalog>(runtime.scenes(), runtime.executor(), pool, loaders);
        catalog->AddFolder(folder);
        auto done = GrowNpcSetting::InitAsync(*catalog);
        // The load needs frames to progress, so the loop steps the runtime while it waits. The 30
        // second limit turns a load that never ends into a failed assertion instead of a hang.
        for (const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
             !done.IsReady() && std::chrono::steady_clock::now() < until;) {
            runtime.Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // A fatal failure in SetUp makes the framework skip the test body, so tests can use
        // `setting` without a null check.
        ASSERT_NE(GrowNpcSetting::Loaded(), nullptr);
        setting = GrowNpcSetting::Loaded();
    }
    void TearDown() override {
        // The settings go before the catalog that loaded them, and the folder goes last, when no
        // catalog is left to read it.
        GrowNpcSetting::Destroy();
        GrowNpcMgr::DestroyInstance();
        catalog.reset();
        std::filesystem::remove_all(folder);
    }

    // The fields are set before the caller steps the runtime, so the marker's start code already
    // sees them.
    GrowNpcInfo* Marker(Vector3 at, bool correct, EGrowNpcKind kind = EGrowNpcKind::SceneObject) {
        Engine::GameObject* go = Engine::GameObject::Create("Marker");
        go->transform()->SetPosition(at);
        auto* info = go->AddComponent<GrowNpcInfo>();
        info->isCorrectPosition = correct;
        info->growNpcKind = kind;
        return info;
    }

    // Declared before the catalog that is given it, so it is destroyed after the catalog.
    Engine::WorkerPool pool{2};
    std::filesystem::path folder;
    std::unique_ptr<Engine::AssetCatalog> catalog;
    GrowNpcSetting* setting = nullptr;
};

TEST_F(GrowNpcTest, LookupsGiveDefaultsAndFalse) {
    // The outputs start with other values than the defaults, so a failed lookup that leaves its
    // output untouched is caught: i has to go from 7 to 0.
    int i = 7;
    std::string s = "x";
    Vector3 v(1, 2, 3);
    float f = 2;
    EXPECT_FALSE(GrowNpcMgr::TryGetEventAssetValue(nullptr, "55ad8800", i));
    EXPECT_FALSE(GrowNpcMgr::TryGetEventAssetValue(nullptr, "55ad8800", s));
    EXPECT_FALSE(GrowNpcMgr::TryGetEventAssetValue(setting, "55ad8800", v));
    EXPECT_FALSE(GrowNpcMgr::TryGetEventAssetValue(nullptr, "", f));
    EXPECT_EQ(i, 0);
    EXPECT_EQ(s, "");
    EXPECT_EQ(v, Vector3::zero);
    EXPECT_EQ(f, 0.0f);
}

TEST_F(GrowNpcTest, RootsAreFoundOrCreated) {
    Engine::GameObject* existing = Engine::GameObject::Create("Decoration");
    GrowNpcMgr* mgr = GrowNpcMgr::Instance();
    Engine::GameObject* root = mgr->GrowNpcRoot();
    EXPECT_EQ(root->name(), "GrowNpcRoot");
    EXPECT_EQ(mgr->GrowNpcRoot(), root);
    Engine::GameObject* objects = mgr->SceneObjectRoot();
    EXPECT_EQ(objects->name(), "SceneObject");
    EXPECT_EQ(objects->transform()->parent(), root->transform()) << "created under the root";
    EXPECT_EQ(mgr->DecorationRoot(), existing) << "found by name";
    // The old root has to be gone at once; otherwise the new manager could find it by name instead
    // of the one placed below.
    Engine::DestroyImmediate(root);
    GrowNpcMgr::DestroyInstance();
    Engine::GameObject* placed = Engine::GameObject::Create("GrowNpcRoot");
    EXPECT_EQ(GrowNpcMgr::Instance()->GrowNpcRoot(), placed);
}

TEST_F(GrowNpcTest, AtStartAMarkerMovesUnderItsRootAndLoadsNothing) {
    GrowNpcInfo* object = Marker({1, 2, 3}, false);
    GrowNpcInfo* decoration = Marker({4, 5, 6}, false, EGrowNpcKind::Decoration);
    runtime.Step();
    EXPECT_EQ(object->transform()->parent(), GrowNpcMgr::Instance()->SceneObjectRoot()->transform());
    EXPECT_EQ(decoration->transform()->parent(), GrowNpcMgr::Instance()->DecorationRoot()->transform());
    // Moving under the root must not shift the marker in the world.
    Near(object->transform()->position(), {1, 2, 3});
    EXPECT_FALSE(object->isObstacle());
    EXPECT_EQ(object->modelObject(), nullptr);
    EXPECT_EQ(CountingLoader::calls, 0);
}

TEST_F(GrowNpcTest, SnapsOnceToTheNearestOfSeveralHits) {
    Floor(0);
    Engine::BoxCollider* middle = Floor(6);
    Floor(12);
    // The floor tops lie at 0, 6 and 12. From y = 7 they are 7, 1 and 5 m away, so the middle one
    // wins although it is neither the first nor the highest.
    GrowNpcInfo* marker = Marker({0, 7, 0}, true);
    runtime.Step();
    Near(marker->transform()->position(), {0, 6, 0});
    // Nothing moved the marker: the ground can change without a new snap (no ray is cast).
    middle->transform()->SetPosition({0, 6, 0});
    // Raising the middle floor's centre from 5.5 to 6 puts its top at 6.5. A second snap would
    // therefore show as 6.5, far outside the tolerance of Near.
    runtime.Step();
    runtime.Step();
    Near(marker->transform()->position(), {0, 6, 0});
    // From y = 11 the tops are now 11, 4.5 and 1 m away, so the marker goes up to 12. The point
    // (1, 1) is still over all three slabs.
    marker->transform()->SetPosition({1, 11, 1});
    runtime.Step();
    {
        SCOPED_TRACE("a move snaps again");
        Near(marker->transform()->position(), {1, 12, 1});
    }
}

TEST_F(GrowNpcTest, TakesTheEventAssetsName) {
    GrowNpcInfo* marker = Marker({0, 0, 0}, false);
    auto asset = std::make_unique<Engine::SettingsAsset>();
    asset->SetName("Event_0042");
    // The marker gets a plain pointer while the test keeps ownership, so the asset has to live
    // past the step that reads its name.
    marker->eventAsset = asset.get();
    runtime.Step();
    EXPECT_EQ(marker->gameObject()->name(), "Event_0042");
}

TEST_F(GrowNpcTest, SetModelReplacesTheShownModel) {
    GrowNpcInfo* marker = Marker({5, 0, 0}, false);
    Engine::GameObject* first = Engine::GameObject::Create("First");
    // With the marker at (5, 0, 0), a kept local position gives (5, 1, 0) in the world; a kept
    // world position would leave the model at (0, 1, 0).
    first->transform()->SetLocalPosition({0, 1, 0});
    marker->SetModel(first);
    EXPECT_EQ(first->transform()->parent(), marker->transform());
    {
        SCOPED_TRACE("keeps its local values");
        Near(first->transform()->position(), {5, 1, 0});
    }
    // The Ref can be asked whether its object still exists, which the raw pointer `first` cannot
    // answer after the destruction.
    Engine::Ref<Engine::GameObject> gone(first);
    marker->SetModel(Engine::GameObject::Create("Second"));
    EXPECT_FALSE(gone) << "destroyed at once";
    marker->SetModel(nullptr);
    EXPECT_EQ(marker->modelObject(), nullptr);
}

TEST_F(GrowNpcTest, WithoutTheSettingsTheStartLogsAndChangesNothing) {
    // Undoes the load made in SetUp. TearDown calls Destroy again, so it has to accept that
    // nothing is loaded.
    GrowNpcSetting::Destroy();
    GrowNpcInfo* marker = Marker({1, 2, 3}, true);
    runtime.Step();
    EXPECT_TRUE(log.Contains(Engine::LogType::Error,
                             "Runtime Change To Use InitAsync FullName : Kestrune.GrowNpc.GrowNpcSetting"));
    EXPECT_EQ(marker->transform()->parent(), nullptr);
    Near(marker->transform()->position(), {1, 2, 3});
}

}  // namespace
}  // namespace Kestrune::GrowNpc
