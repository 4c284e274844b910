/*
 * Takes the legacy loader through its frames over bundles on disk. Load only queues a request; a
 * later Update reads the bundle and its dependencies, takes the asset and notifies every waiting
 * user, while an unknown name is answered inside Load. Once nothing is pending, the next Update
 * drops the bundles but leaves the assets alone. The tests stop at chosen points of that path to
 * check sharing, fallbacks, re-entry, failures and destruction halfway.
 */
#include "kestrune/resources/loading/legacy/legacy_loader.h"

#include <gtest/gtest.h>

#include "engine/log/log_capture.h"
#include "kestrune/resources/lists/resource_container.h"
#include "tests/resources/loading_legacy/legacy_fixture.h"

namespace KesLegacyTest {
namespace {

using namespace Kestrune::Resource;

struct Bundle {
    std::string key;
    std::vector<std::string> assets;
    std::vector<std::string> dependencies;
};

class LegacyLoaderTest : public LegacyFixture {
protected:
    // The key doubles as the file name: "heroes" is listed as bundles/heroes.json, so WriteBundle
    // must be given that same path.
    void List(const std::vector<Bundle>& bundles) {
        LocalResourceContainer list("AssetsList.dat", "");
        for (const Bundle& b : bundles)
            list.AddResourceInfo(b.key, LocalBundleInfo(b.key, "bundles/" + b.key + ".json", "0", 0, &b.assets,
                                                        &b.dependencies));
        WriteList(WriteLocalResourceContainer(list));
    }
    // Heroes (Hero, Sword) depends on Shared (Cloth); Broken's file is missing.
    void StandardContent() {
        WriteBundle("bundles/heroes.json", {{"Chars/Hero.txt", "hero"}, {"Chars/Sword.txt", "sword"}});
        WriteBundle("bundles/shared.json", {{"Common/Cloth.txt", "cloth"}});
        // "broken" is listed but never written. Of its two assets only Spare has a built-in copy,
        // which gives one fallback that succeeds and one that finds nothing.
        List({{"heroes", {"Chars/Hero.txt", "Chars/Sword.txt"}, {"shared"}},
              {"shared", {"Common/Cloth.txt"}, {}},
              {"broken", {"Gone/Spare.txt", "Gone/Lost.txt"}, {}}});
        ASSERT_TRUE(Start()) << initError;
    }
    // Records the number of calls and the latest arguments. The shared pointer keeps a record and
    // its asset alive after the loader has let go of it.
    struct Notice {
        int calls = 0;
        std::shared_ptr<ResourceInfo> info;
        std::vector<std::any> args;
    };
    // The notice is captured by reference, so it must outlive any load still waiting to call this
    // handler.
    ResourceHandler Into(Notice& n) {
        return [&n](const ResourceRef& r, const ResourceArgs& args) {
            ++n.calls;
            n.info = r.info;
            n.args = args;
        };
    }
};

TEST_F(LegacyLoaderTest, InitialisationFailuresAreReportedNotSilent) {
    // An empty text stands for no list file at all.
    const std::pair<const char*, std::string> cases[] = {
        {"missing list", ""},
        {"not json", "{ nope"},
        {"unsafe path", R"({"Name": "AssetsList.dat", "Version": "", "ResourceInfos": {"a": {"Name": "a", "Path": "../a.json"}}})"},
    };
    for (const auto& [label, text] : cases) {
        SCOPED_TRACE(label);
        // Removes the list of the previous round, so each case starts without one.
        std::filesystem::remove(local / "AssetsList.dat");
        if (!text.empty()) WriteList(text);
        Engine::LogCapture log;
        initError.clear();
        EXPECT_FALSE(Start());
        EXPECT_FALSE(initError.empty());
        EXPECT_TRUE(log.Contains(Engine::LogType::Error, "資源列表解析失敗 !!"));
        EXPECT_TRUE(loader->GetAssetKeyEnumerator().empty());
    }
}

TEST_F(LegacyLoaderTest, NamesAreAssetNamesAndBundleKeys) {
    StandardContent();
    // Bundles come in key order, not in the order they were added, each with its assets first and
    // then its own key. Assets appear without folder or extension.
    EXPECT_EQ(loader->GetAssetKeyEnumerator(),
              (std::vector<std::string>{"Spare", "Lost", "broken", "Hero", "Sword", "heroes", "Cloth", "shared"}));
}

TEST_F(LegacyLoaderTest, UnknownNameNotifiesWithoutResourceAndStoresNothing) {
    StandardContent();
    Engine::LogCapture log;
    Notice n;
    // No frame runs in this test, so the notice and its arguments must arrive within the call.
    EXPECT_EQ(loader->Load("Nobody", "u", Into(n), nullptr, {std::any(7)}), nullptr);
    EXPECT_EQ(n.calls, 1);
    EXPECT_EQ(n.info, nullptr);
    ASSERT_EQ(n.args.size(), 1u);
    EXPECT_TRUE(log.Contains(Engine::LogType::Error, "載入失敗 !! 找不到資源 \"Nobody\""));
    EXPECT_EQ(loader->PendingCount(), 0u);
}

TEST_F(LegacyLoaderTest, TwoUsersShareOneRecordAndAreNotifiedInTheSameUpdate) {
    StandardContent();
    Notice a, b;
    auto ra = loader->Load("Hero", "a", Into(a), nullptr, {});
    auto rb = loader->Load("Hero", "b", Into(b), nullptr, {});
    EXPECT_EQ(ra, rb);
    // Load starts nothing itself; the record stays New until an update picks it up.
    EXPECT_EQ(ra->State, ResourceState::New);
    ASSERT_TRUE(StepUntil([&] { return a.calls > 0; }));
    // The wait looked only at a, so b having its call too shows that both were served in one
    // update.
    EXPECT_EQ(b.calls, 1);
    EXPECT_EQ(a.calls, 1);
    EXPECT_EQ(TextOf(a.info), "hero");
    EXPECT_EQ(loader->PendingCount(), 0u);
    // The dependency bundle was read before the asset was taken.
    auto shared = loader->FindBundle("shared");
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(shared->State, ResourceState::Loaded);
    EXPECT_NE(shared->AssetBundle, nullptr);
    // Nobody asked for Cloth, so the catalog can know it only because the dependency was read.
    EXPECT_NE(catalog->Find("Common/Cloth.txt"), nullptr);
}

TEST_F(LegacyLoaderTest, BundlesGoInTheFirstFrameWithoutPendingLoadsAssetsStay) {
    StandardContent();
    Notice n;
    loader->Load("Hero", "a", Into(n), nullptr, {});
    ASSERT_TRUE(StepUntil([&] { return n.calls > 0; }));
    // Both bundles are still held after the update that delivered the asset; it takes one more,
    // with nothing pending, to drop them.
    EXPECT_EQ(loader->BundleCount(), 2u);
    auto bundle = loader->FindBundle("heroes");
    Frame();
    EXPECT_EQ(loader->BundleCount(), 0u);
    EXPECT_EQ(bundle->State, ResourceState::Disposed);
    for (int i = 0; i < 5; ++i) Frame();
    EXPECT_EQ(TextOf(n.info), "hero");  // Unload never releases
    loader->Unload("Hero", "a");
    Frame();
    EXPECT_EQ(TextOf(n.info), "hero");

    // A later load makes a new record and uses the bundle again; the asset is the same one.
    Notice again;
    auto second = loader->Load("Hero", "a", Into(again), nullptr, {});
    // n still holds the old record, so the two addresses cannot match through reuse of freed
    // memory.
    EXPECT_NE(second, n.info);
    ASSERT_TRUE(StepUntil([&] { return again.calls > 0; }));
    EXPECT_EQ(again.info->Resource.Get(), n.info->Resource.Get());
    EXPECT_NE(loader->FindBundle("heroes"), nullptr);
}

TEST_F(LegacyLoaderTest, MissingBundleOrAssetFallsBackToTheBuiltInFolder) {
    StandardContent();
    Engine::LogCapture log;
    Notice spare, lost, key;
    loader->Load("Spare", "u", Into(spare), nullptr, {});
    loader->Load("Lost", "u", Into(lost), nullptr, {});
    loader->Load("heroes", "u", Into(key), nullptr, {});  // a bundle key names no asset
    ASSERT_TRUE(StepUntil([&] { return spare.calls && lost.calls && key.calls; }));
    EXPECT_EQ(TextOf(spare.info), "built-in spare");
    ASSERT_NE(lost.info, nullptr);
    EXPECT_EQ(lost.info->Resource.Get(), nullptr);
    // A load that found nothing also ends as Loaded, so a handler has to test Resource and not
    // State.
    EXPECT_EQ(lost.info->State, ResourceState::Loaded);
    EXPECT_EQ(key.info->Resource.Get(), nullptr);
    EXPECT_TRUE(log.Contains(Engine::LogType::Error, "載入失敗 !! file://"));
    // The failed bundle keeps a record without an AssetBundle, so users of it can go on to the
    // fallback.
    EXPECT_NE(loader->FindBundle("broken"), nullptr);
    EXPECT_EQ(loader->FindBundle("broken")->AssetBundle, nullptr);
}

TEST_F(LegacyLoaderTest, UserAddedAfterArrivalIsNotifiedOnceAtDelivery) {
    StandardContent();
    Notice a, late;
    auto record = loader->Load("Sword", "a", Into(a), nullptr, {});
    // One frame is enough to move the record from New to Loading.
    Frame();
    ASSERT_EQ(record->State, ResourceState::Loading);
    // Stepping only the engine lets the asset arrive while its notice stays undelivered, the gap
    // this test needs.
    for (int i = 0; i < 3000 && record->State != ResourceState::Loaded; ++i) {
        runtime.Step();  // the engine answers; the loader's update does not run
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    ASSERT_EQ(record->State, ResourceState::Loaded);
    loader->Load("Sword", "late", Into(late), nullptr, {});
    // Although the record is Loaded, the handler is queued and not called inside Load, because
    // delivery happens only in the loader's update.
    EXPECT_EQ(late.calls, 0);
    Frame();
    EXPECT_EQ(a.calls, 1);
    EXPECT_EQ(late.calls, 1);
    EXPECT_EQ(TextOf(late.info), "sword");
}

TEST_F(LegacyLoaderTest, HandlerLoadingTheSameNameAgainGetsANewRecord) {
    StandardContent();
    Notice inner;
    std::shared_ptr<ResourceInfo> innerRecord;
    int outer = 0;
    // The handler calls Load while its own notice is being delivered. The new request needs a
    // record and notice of its own; joining the one being delivered could lose it or call the
    // outer handler twice.
    loader->Load("Hero", "a", [&](const ResourceRef&, const ResourceArgs&) {
        ++outer;
        innerRecord = loader->Load("Hero", "b", Into(inner), nullptr, {});
    }, nullptr, {});
    ASSERT_TRUE(StepUntil([&] { return inner.calls > 0; }));
    EXPECT_EQ(outer, 1);
    EXPECT_EQ(inner.calls, 1);
    EXPECT_EQ(TextOf(inner.info), "hero");
    EXPECT_EQ(loader->PendingCount(), 0u);
}

TEST_F(LegacyLoaderTest, DependencyCyclesAndUnknownDependenciesEnd) {
    WriteBundle("bundles/a.json", {{"A/One.txt", "one"}});
    WriteBundle("bundles/b.json", {{"B/Two.txt", "two"}});
    // a and b depend on each other, and "ghost" is not in the list. Waiting for every dependency
    // to finish first would never end, yet both assets must arrive.
    List({{"a", {"A/One.txt"}, {"b", "ghost"}}, {"b", {"B/Two.txt"}, {"a"}}});
    ASSERT_TRUE(Start());
    Engine::LogCapture log;
    Notice one, two;
    loader->Load("One", "u", Into(one), nullptr, {});
    loader->Load("Two", "u", Into(two), nullptr, {});
    ASSERT_TRUE(StepUntil([&] { return one.calls && two.calls; }));
    EXPECT_EQ(TextOf(one.info), "one");
    EXPECT_EQ(TextOf(two.info), "two");
    EXPECT_TRUE(log.Contains(Engine::LogType::Error, "載入失敗 !! 找不到資源 \"ghost\""));
}

TEST_F(LegacyLoaderTest, ThrowingHandlerDoesNotStopTheOthers) {
    StandardContent();
    Engine::LogCapture log;
    Notice b;
    loader->Load("Cloth", "a", [](const ResourceRef&, const ResourceArgs&) { throw std::runtime_error("boom"); }, nullptr, {});
    loader->Load("Cloth", "b", Into(b), nullptr, {});
    // Waits on the second user only: its notice has to come even though the first handler threw.
    ASSERT_TRUE(StepUntil([&] { return b.calls > 0; }));
    EXPECT_TRUE(log.Contains(Engine::LogType::Error, "資源處理錯誤 !! Cloth"));
    EXPECT_EQ(TextOf(b.info), "cloth");
}

// Destroyed while its bundles are read, then while the asset itself loads: the reads finish into
// a loader that is gone, nobody is notified, nothing keeps the record and no asset stays held.
TEST_F(LegacyLoaderTest, DestroyedWithLoadsInFlightIsSafe) {
    StandardContent();
    const size_t assetsBefore = catalog->LoadedAssetCount();
    // The first round destroys the loader after one frame, with bundles still being read; the
    // second waits until heroes is loaded, so that the asset itself is in flight.
    for (const bool bundlesRead : {false, true}) {
        SCOPED_TRACE(bundlesRead ? "asset loading" : "bundles reading");
        if (!loader) ASSERT_TRUE(Start()) << initError;
        Notice n;
        // Held weakly, so that the test does not keep the record alive and can see whether
        // anything else does.
        std::weak_ptr<ResourceInfo> record = loader->Load("Hero", "a", Into(n), nullptr, {});
        Frame();
        ASSERT_FALSE(record.expired());
        ASSERT_EQ(record.lock()->State, ResourceState::Loading);
        if (bundlesRead) {
            ASSERT_TRUE(StepUntil([&] {
                const auto heroes = loader->FindBundle("heroes");
                return heroes && heroes->State == ResourceState::Loaded;
            }));
        }
        loader.reset();
        // With the loader gone StepUntil steps only the engine, which still finishes the read. In
        // the second round the bundle is already known, so this passes at once.
        EXPECT_TRUE(StepUntil([&] { return catalog->Find("Chars/Hero.txt") != nullptr; }));  // bundle read
        // The asset may still finish loading after the loader is gone, so the count is awaited and
        // not checked once.
        EXPECT_TRUE(StepUntil([&] { return catalog->LoadedAssetCount() == assetsBefore; }));
        EXPECT_EQ(n.calls, 0);
        EXPECT_TRUE(record.expired());
    }
}

TEST_F(LegacyLoaderTest, SettingsCreateItByName) {
    // The class is found by the name written in the settings asset, which works only because SetUp
    // registered the loader types.
    auto made = ResourceSettings::Loaded()->AssetLoader();
    EXPECT_NE(std::dynamic_pointer_cast<LegacyLoader>(made), nullptr);
}

}  // namespace
}  // namespace KesLegacyTest
