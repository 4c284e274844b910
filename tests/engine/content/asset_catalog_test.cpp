/*
 * Runs an asset catalog over a scratch folder of small documents and checks loading, sharing,
 * release, scenes and extra catalogs. Requests start on the main thread, files are read on worker
 * threads, and results are delivered on the main thread while the runtime steps a frame, so the
 * tests step before they look at a result. With the default runtime a frame waits for the reads,
 * which makes frame counts exact; a separate test covers the real-time mode, where it doesn't.
 * Loaded assets are counted by their handles, and the tests check that the count goes back down
 * after release.
 */
#include "engine/content/asset_catalog.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <fstream>
#include <functional>
#include <mutex>
#include <thread>

#include "engine/async/main_thread_executor.h"
#include "engine/async/worker_pool.h"
#include "engine/content/template_asset.h"
#include "engine/core/instantiate.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "tests/engine/content/content_test_types.h"

namespace Engine::ContentTests {
namespace {

namespace fs = std::filesystem;

// Creates missing parent folders, so that tests can name nested paths directly.
void WriteFile(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// The scene has a single root, whose component refers to hello.txt. Loading a scene therefore
// always brings in one dependency, which the asset counts and frame counts below rely on.
std::string SceneText(const std::string& name) {
    return R"({"kind": "scene", "name": ")" + name +
           R"(", "objects": [{"id": 1, "name": ")" + name + R"(Root", "components": [
              {"type": "Tests.Content.Spinner", "fields": {"label": {"asset": "hello.txt"}}}]}]})";
}

// The catalog is the last member and works with the ones above it, so it is also the first to be
// destroyed.
class AssetCatalogTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterTestTypes();
        RegisterContentLoaders(loaders);
        folder = fs::temp_directory_path() / ("kes-catalog-" + std::to_string(::getpid()) + "-" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        WriteFile(folder / "hello.txt", "hello world");
        // Refers to hello.txt, so loading it takes two levels of reads: the document first, then
        // the text.
        WriteFile(folder / "Game.asset", R"({"kind": "settings", "type": "Tests.Content.GameSettingsAsset",
            "fields": {"title": "Kes", "maxPlayers": 4, "notes": {"asset": "hello.txt"},
                       "logger": {"m_AssemblyName": "Kestrune", "m_ClassName": "Tests.Content.Spinner"}}})");
        // The type is known but maxPlayers has the wrong kind of value, so the failure comes from
        // the field and not from the document.
        WriteFile(folder / "Bad.asset", R"({"kind": "settings", "type": "Tests.Content.GameSettingsAsset",
            "fields": {"maxPlayers": "many"}})");
        WriteFile(folder / "Scenes/A.scene", SceneText("A"));
        WriteFile(folder / "Scenes/B.scene", SceneText("B"));
        WriteFile(folder / "Prefabs/Box.template", R"({"kind": "template", "objects": [
            {"id": 1, "name": "Box", "components": [{"type": "Tests.Content.Spinner", "fields": {"speed": 7}}]}]})");
        catalog = std::make_unique<AssetCatalog>(runtime.scenes(), runtime.executor(), pool, loaders);
        // Added after the files above are written; a test that writes more files adds the folder
        // again.
        catalog->AddFolder(folder);
    }
    void TearDown() override {
        catalog.reset();
        fs::remove_all(folder);
    }
    // Steps frames until `done` holds. The runtime's clock is deterministic, so each level of
    // reads is answered at the next frame's drain however long it takes: a few frames suffice.
    template <class F>
    bool StepUntil(F done) {
        // The limit is counted in frames, so a load that never finishes makes this return false
        // instead of looping forever.
        for (int i = 0; i < 10 && !done(); ++i) runtime.Step();
        return done();
    }
    // Uses EXPECT and not ASSERT because the ASSERT macros return without a value, which doesn't
    // compile in a function that returns a handle. With activate false, success means the scene is
    // ready but not yet loaded.
    SceneHandle LoadScene(const std::string& address, LoadSceneMode mode, bool activate = true) {
        auto op = catalog->LoadSceneAsync(address, mode, activate);
        EXPECT_TRUE(StepUntil([&] { return op->IsDone(); }));
        EXPECT_EQ(op->Status(), AsyncStatus::Succeeded) << op->Error();
        return op;
    }

    Runtime runtime;
    AssetLoaderRegistry loaders;
    WorkerPool pool{2};
    fs::path folder;
    std::unique_ptr<AssetCatalog> catalog;
};

TEST_F(AssetCatalogTest, FolderCatalogMapsFilesToKinds) {
    // Addresses are paths relative to the added folder, and the kind follows from the file's
    // extension.
    ASSERT_NE(catalog->Find("Scenes/A.scene"), nullptr);
    EXPECT_EQ(catalog->Find("Scenes/A.scene")->kind, "scene");
    EXPECT_EQ(catalog->Find("Game.asset")->kind, "settings");
    EXPECT_EQ(catalog->Find("Prefabs/Box.template")->kind, "template");
    EXPECT_EQ(catalog->Find("hello.txt")->kind, "text");
}

TEST_F(AssetCatalogTest, AnswersOnTheMainThreadDuringTheDrain) {
    bool called = false, onMain = false;
    auto op = catalog->LoadAssetAsync("hello.txt");
    op->OnCompleted([&](AsyncOperation&) {
        called = true;
        onMain = runtime.executor().IsMainThread();
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));  // the worker has read the file by now
    // Even with the read finished, nothing is delivered until the main thread steps a frame.
    EXPECT_FALSE(called);
    ASSERT_TRUE(StepUntil([&] { return called; }));
    EXPECT_TRUE(onMain);
    ASSERT_EQ(op->Status(), AsyncStatus::Succeeded) << op->Error();
    EXPECT_EQ(op->ResultAs<TextAsset>()->text(), "hello world");
}

TEST_F(AssetCatalogTest, MissingAddressFails) {
    auto op = catalog->LoadAssetAsync("nowhere.txt");
    // No frame is stepped: an unknown address fails right in the call, as there is nothing to
    // read.
    EXPECT_EQ(op->Status(), AsyncStatus::Failed);
    EXPECT_EQ(op->Error(), "no asset at address \"nowhere.txt\"");
    EXPECT_EQ(op->Result(), nullptr);
    EXPECT_EQ(catalog->LoadedAssetCount(), 0u);
}

TEST_F(AssetCatalogTest, SharedLoadIsDestroyedWithItsLastRelease) {
    auto first = catalog->LoadAssetAsync("hello.txt");
    auto second = catalog->LoadAssetAsync("hello.txt");
    ASSERT_TRUE(StepUntil([&] { return first->IsDone() && second->IsDone(); }));
    // Two requests for one address give separate handles to the same object.
    ASSERT_EQ(first->Result(), second->Result());
    // The reference doesn't keep the asset alive; it turns false once the object is destroyed,
    // which is how the test sees the moment of destruction.
    Ref<TextAsset> asset(first->ResultAs<TextAsset>());
    catalog->Release(first);
    // Releasing a handle twice counts once. If the second call counted too, it would use up the
    // other handle's share and destroy the asset while that one still needs it.
    catalog->Release(first);
    EXPECT_TRUE(asset);
    catalog->Release(second);
    EXPECT_FALSE(asset);
    EXPECT_EQ(catalog->LoadedAssetCount(), 0u);
}

TEST_F(AssetCatalogTest, SettingsAssetReadsItsFieldsAndAssetReferences) {
    auto op = catalog->LoadAssetAsync("Game.asset");
    ASSERT_TRUE(StepUntil([&] { return op->IsDone(); }));
    ASSERT_EQ(op->Status(), AsyncStatus::Succeeded) << op->Error();
    auto* settings = op->ResultAs<GameSettingsAsset>();
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings->title, "Kes");
    EXPECT_EQ(settings->maxPlayers, 4);
    // The document names the type as text, and the field resolves it to the registered type.
    EXPECT_EQ(settings->logger.Value(), TypeRegistry::Instance().Of<Spinner>());
    ASSERT_TRUE(settings->notes);
    EXPECT_EQ(settings->notes->text(), "hello world");
    // hello.txt counts as an asset of its own, held by the settings asset, so releasing the one
    // handle brings the count down to 0.
    EXPECT_EQ(catalog->LoadedAssetCount(), 2u);  // with its dependency
    catalog->Release(op);
    EXPECT_EQ(catalog->LoadedAssetCount(), 0u);
}

TEST_F(AssetCatalogTest, AGameObjectFieldTakesATemplatesRootAndOtherFieldsRefuseIt) {
    WriteFile(folder / "Body.asset", R"({"kind": "settings", "type": "Tests.Content.GameSettingsAsset",
        "fields": {"body": {"asset": "Prefabs/Box.template"}}})");
    WriteFile(folder / "WrongNotes.asset", R"({"kind": "settings", "type": "Tests.Content.GameSettingsAsset",
        "fields": {"notes": {"asset": "Prefabs/Box.template"}}})");
    // These two files were written after SetUp added the folder, so it is added again to make them
    // known.
    catalog->AddFolder(folder);
    auto op = catalog->LoadAssetAsync("Body.asset");
    ASSERT_TRUE(StepUntil([&] { return op->IsDone(); }));
    ASSERT_EQ(op->Status(), AsyncStatus::Succeeded) << op->Error();
    // The reference names a template, but a game object field receives the template's root object.
    GameObject* body = op->ResultAs<GameSettingsAsset>()->body.Get();
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->name(), "Box");
    EXPECT_FALSE(body->scene()->isLoaded());  // the template's own object, never woken

    // Here the same template is given to a field that expects a text asset, which must fail the
    // load rather than leave the field empty.
    auto wrong = catalog->LoadAssetAsync("WrongNotes.asset");
    ASSERT_TRUE(StepUntil([&] { return wrong->IsDone(); }));
    EXPECT_EQ(wrong->Status(), AsyncStatus::Failed);
    // The error has to point at the field in the document that holds the reference.
    EXPECT_NE(wrong->Error().find("/fields/notes"), std::string::npos) << wrong->Error();
    catalog->Release(op);
    catalog->Release(wrong);
}

TEST_F(AssetCatalogTest, BadSettingsDocumentFailsWithItsPath) {
    auto op = catalog->LoadAssetAsync("Bad.asset");
    ASSERT_TRUE(StepUntil([&] { return op->IsDone(); }));
    EXPECT_EQ(op->Status(), AsyncStatus::Failed);
    // The message gives the address, then the place in the document, then what was expected and
    // what was found.
    EXPECT_EQ(op->Error(), "Bad.asset: /fields/maxPlayers: expected an integer, found a string");
    EXPECT_EQ(op->Result(), nullptr);
}

TEST_F(AssetCatalogTest, TemplateObjectsStayAsleepAndInstantiateCopies) {
    auto op = catalog->LoadAssetAsync("Prefabs/Box.template");
    ASSERT_TRUE(StepUntil([&] { return op->IsDone(); }));
    ASSERT_EQ(op->Status(), AsyncStatus::Succeeded) << op->Error();
    GameObject* root = op->ResultAs<TemplateAsset>()->root();
    ASSERT_NE(root, nullptr);
    // The template's objects live in a scene that isn't loaded, so they exist without taking part
    // in the game.
    EXPECT_FALSE(root->scene()->isLoaded());
    GameObject* copy = Instantiate(*root);
    // The copy goes into the active scene and carries the field value read from the document.
    EXPECT_EQ(copy->scene(), runtime.scenes().GetActiveScene());
    EXPECT_FLOAT_EQ(copy->GetComponent<Spinner>()->speed, 7);
    Ref<GameObject> held(root);
    catalog->Release(op);
    // The template's root is checked only after a frame has run, not straight after the release.
    runtime.Step();
    EXPECT_FALSE(held);
}

TEST_F(AssetCatalogTest, SingleLoadReplacesScenesAdditiveAddsAndSurvivorsStay) {
    GameObject* keeper = GameObject::Create("Keeper");
    // Marks the object to outlive the single loads below, which replace the open scenes.
    runtime.scenes().DontDestroyOnLoad(*keeper);
    Ref<GameObject> kept(keeper);
    std::vector<int> loadedIndexes;
    // Records the order in which scenes report being loaded, across all three loads.
    runtime.scenes().sceneLoaded.Add([&](Scene& s, LoadSceneMode) { loadedIndexes.push_back(s.buildIndex()); });

    LoadScene("Scenes/A.scene", LoadSceneMode::Single);
    EXPECT_EQ(runtime.scenes().sceneCount(), 1);
    auto b = LoadScene("Scenes/B.scene", LoadSceneMode::Additive);
    EXPECT_EQ(runtime.scenes().sceneCount(), 2);
    // An additive load leaves the earlier scene active.
    EXPECT_EQ(runtime.scenes().GetActiveScene()->name(), "A");
    EXPECT_TRUE(b->GetScene()->GetRootGameObjects()[0]->GetComponent<Spinner>()->label);

    LoadScene("Scenes/A.scene", LoadSceneMode::Single);
    EXPECT_EQ(runtime.scenes().sceneCount(), 1);
    // The second single load closed B, so B's handle no longer gives a scene although nobody
    // released it.
    EXPECT_EQ(b->GetScene(), nullptr);
    EXPECT_TRUE(kept);
    EXPECT_EQ(loadedIndexes, (std::vector<int>{0, 1, 0}));
    // Closing B and the first A gave up their holds on the text without any Release call from the
    // test.
    EXPECT_EQ(catalog->LoadedAssetCount(), 1u);  // hello.txt, held by the open scene A
}

TEST_F(AssetCatalogTest, SceneWithoutActivationWaitsForActivate) {
    auto op = LoadScene("Scenes/B.scene", LoadSceneMode::Additive, false);
    // The operation has succeeded and the objects exist, but the scene stays unloaded until
    // Activate.
    ASSERT_NE(op->GetScene(), nullptr);
    EXPECT_FALSE(op->GetScene()->isLoaded());
    EXPECT_TRUE(op->Activate());
    EXPECT_TRUE(op->GetScene()->isLoaded());
    // Activation works once; a second call changes nothing and says so by returning false.
    EXPECT_FALSE(op->Activate());
    EXPECT_TRUE(catalog->UnloadScene(op));
    // Unloading the scene also lets go of the text its component referred to.
    EXPECT_EQ(catalog->LoadedAssetCount(), 0u);
}

TEST_F(AssetCatalogTest, ExtraCatalogFileAddsEntriesOrReportsFailure) {
    WriteFile(folder / "extra/catalog.json", R"({"entries": [{"address": "Extra", "file": "e.txt", "kind": "text"}]})");
    WriteFile(folder / "extra/e.txt", "extra");
    // The entry's file path leads out of the folder that holds the catalog file, which is refused.
    WriteFile(folder / "evil/catalog.json", R"({"entries": [{"address": "Evil", "file": "../hello.txt", "kind": "text"}]})");

    // All three are in flight together, so this also checks that a failing one doesn't disturb the
    // good one.
    auto good = catalog->LoadCatalogAsync(folder / "extra/catalog.json");
    auto missing = catalog->LoadCatalogAsync(folder / "none/catalog.json");
    auto evil = catalog->LoadCatalogAsync(folder / "evil/catalog.json");
    ASSERT_TRUE(StepUntil([&] { return good->IsDone() && missing->IsDone() && evil->IsDone(); }));
    EXPECT_EQ(good->Status(), AsyncStatus::Succeeded) << good->Error();
    EXPECT_NE(catalog->Find("Extra"), nullptr);
    EXPECT_EQ(missing->Status(), AsyncStatus::Failed);
    EXPECT_NE(missing->Error().find("cannot open the catalog file"), std::string::npos);
    EXPECT_EQ(evil->Status(), AsyncStatus::Failed);
    EXPECT_NE(evil->Error().find("/entries/0/file"), std::string::npos) << evil->Error();
    // A refused catalog adds no entry, so its address stays unknown.
    EXPECT_EQ(catalog->Find("Evil"), nullptr);
}

// Reads that take a while: the answer's frame must not depend on how long they take.
class DelayedLoader final : public AssetLoader {
public:
    // Wraps a real loader and shares ownership of it, so the wrapped one lives on after its place
    // in the registry is taken over.
    explicit DelayedLoader(std::shared_ptr<const AssetLoader> inner, std::function<void()> delay)
        : inner_(std::move(inner)), delay_(std::move(delay)) {}
    // Only the read is delayed, since this is the part that runs on a worker. Finding dependencies
    // and building pass straight through.
    std::any Read(const AssetSource& source) const override {
        delay_();
        return inner_->Read(source);
    }
    std::vector<std::string> Dependencies(const std::any& payload) const override {
        return inner_->Dependencies(payload);
    }
    std::unique_ptr<Object> Build(std::any& payload, const AssetSource& source,
                                  const AssetResolver& dependencies) const override {
        return inner_->Build(payload, source, dependencies);
    }

private:
    std::shared_ptr<const AssetLoader> inner_;
    std::function<void()> delay_;
};

TEST_F(AssetCatalogTest, DeterministicDrainsAnswerEachLevelOfReadsAtTheNextFrame) {
    // 100 ms is far longer than a frame would take on its own, so a frame that didn't wait for the
    // reads would find the load unfinished.
    const auto slow = [] { std::this_thread::sleep_for(std::chrono::milliseconds(100)); };
    for (const char* kind : {"text", "settings", "scene", "template"})
        loaders.Register(kind, std::make_shared<DelayedLoader>(loaders.Find(kind), slow));
    struct Case {
        const char* address;
        int frames;  // one per level: the asset, then its dependencies
    };
    // Game.asset needs two frames: the first delivers the document and starts the read of
    // hello.txt, the second delivers the text and completes the load. The other two have no
    // dependencies.
    for (const Case& c : {Case{"hello.txt", 1}, Case{"Prefabs/Box.template", 1}, Case{"Game.asset", 2}}) {
        auto op = catalog->LoadAssetAsync(c.address);
        // Runs one time fewer than the expected count, so for a count of 1 it is skipped and only
        // the final step remains.
        for (int frame = 1; frame < c.frames; ++frame) {
            runtime.Step();
            EXPECT_FALSE(op->IsDone()) << c.address << " at frame " << frame;
        }
        runtime.Step();
        EXPECT_EQ(op->Status(), AsyncStatus::Succeeded) << c.address << ": " << op->Error();
        // Frees hello.txt after the first case; if it stayed loaded, Game.asset would find its
        // dependency ready and might finish a frame early.
        catalog->Release(op);
    }
    auto scene = catalog->LoadSceneAsync("Scenes/A.scene");
    // The first frame delivers the scene document, the second the text its component refers to.
    runtime.Step();
    EXPECT_FALSE(scene->IsDone());
    runtime.Step();
    EXPECT_EQ(scene->Status(), AsyncStatus::Succeeded) << scene->Error();
}

// A read that waits until the test lets it go (or 30 s, so a wrong wait fails instead of hanging).
struct Gate {
    std::mutex mutex;
    std::condition_variable opened;
    bool open = false;
    void Wait() {
        std::unique_lock lock(mutex);
        // The condition is tested before sleeping and after each wake-up, so opening the gate
        // before anyone waits works, and a spurious wake-up doesn't let the read through.
        opened.wait_for(lock, std::chrono::seconds(30), [this] { return open; });
    }
    void Open() {
        // The flag changes under the lock, so a waiter can't miss it between testing the flag and
        // going to sleep.
        std::lock_guard lock(mutex);
        open = true;
        opened.notify_all();
    }
};

TEST(AssetCatalogRealTime, DrainsDoNotWaitForReads) {
    RuntimeOptions options;
    // An interval of 0 selects real time, in which the executor is no longer deterministic.
    options.fixedFrameInterval = 0;
    Runtime runtime(options);
    EXPECT_FALSE(runtime.executor().IsDeterministic());
    AssetLoaderRegistry loaders;
    RegisterContentLoaders(loaders);
    // Shared with the loader's callback, so the gate exists for as long as a read could wait on
    // it.
    auto gate = std::make_shared<Gate>();
    // The existing loader is looked up and wrapped before the new one takes over the kind.
    loaders.Register("text", std::make_shared<DelayedLoader>(loaders.Find("text"), [gate] { gate->Wait(); }),
                     {".txt"});
    WorkerPool pool{2};
    const auto folder =
        std::filesystem::temp_directory_path() / ("kes-catalog-realtime-" + std::to_string(::getpid()));
    WriteFile(folder / "hello.txt", "hello");
    {
        AssetCatalog catalog(runtime.scenes(), runtime.executor(), pool, loaders);
        catalog.AddFolder(folder);
        auto op = catalog.LoadAssetAsync("hello.txt");
        // The read is held at the gate, so this step must come back without it. A step that waited
        // would sit out the gate's 30 s and then find the load done, failing the next check.
        runtime.Step();
        EXPECT_FALSE(op->IsDone());
        gate->Open();
        // How many frames the read takes isn't known in real time, so the loop is bounded by the
        // clock instead of a frame count.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!op->IsDone() && std::chrono::steady_clock::now() < deadline) runtime.Step();
        EXPECT_EQ(op->Status(), AsyncStatus::Succeeded) << op->Error();
    }
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace Engine::ContentTests

namespace Engine::ContentTests {
namespace {

// Loads still queued for the workers when the catalog goes away are dropped with it (the
// sanitizer build reports anything they would keep alive).
TEST(AssetCatalogLifetime, QueuedLoadsDieWithTheCatalog) {
    Runtime runtime;
    AssetLoaderRegistry loaders;
    RegisterContentLoaders(loaders);
    WorkerPool pool{2};
    pool.Stop();  // nothing queued will run
    const auto folder = std::filesystem::temp_directory_path() / ("kes-catalog-queued-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder / "Scenes");
    std::ofstream(folder / "Scenes/A.scene") << R"({"kind": "scene", "name": "A", "objects": []})";
    // Watches the operation without keeping it alive, so it can tell after the block whether
    // anything else still does.
    std::weak_ptr<SceneOperation> watched;
    {
        AssetCatalog catalog(runtime.scenes(), runtime.executor(), pool, loaders);
        catalog.AddFolder(folder);
        auto op = catalog.LoadSceneAsync("Scenes/A.scene");
        // Operation and callback now own each other, so the count can't reach zero until the
        // callback is dropped.
        op->OnCompleted([op](AsyncOperation&) {});  // a callback that keeps its operation alive
        watched = op;
        // Makes sure the operation is still there before the catalog goes, so the check after the
        // block can't pass for the wrong reason.
        EXPECT_FALSE(watched.expired());
    }
    // The local handle goes out of scope first, then the catalog. The read never ran, so the load
    // never completed, and it is the catalog's destruction that has to break the cycle.
    EXPECT_TRUE(watched.expired());
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace Engine::ContentTests
