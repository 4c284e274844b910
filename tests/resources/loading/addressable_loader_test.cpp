/*
 * Runs the addressable loader against a live catalog, mostly through the static KesResource calls.
 * A test loads a name for a named user, steps the engine until the shared record reaches a state,
 * then checks how often handlers ran and what is still held. Unload only takes a user away; the
 * record itself is released in a later Update, and several tests depend on that gap. The last
 * tests cover the mapping of remote ids to downloaded files.
 */
#include "kestrune/resources/loading/addressable/addressable_loader.h"

#include <gtest/gtest.h>

#include "engine/content/text_asset.h"
#include "engine/log/log_capture.h"
#include "kestrune/resources/loading/addressable/internal_id_transform.h"
#include "tests/resources/support/catalog_fixture.h"

namespace Kestrune::Resource {
namespace {

class AddressableLoaderTest : public KesResourceTest::CatalogFixture {
protected:
    // Adds 1 for a notice that carries a resource and 100 for one that does not, so a single total
    // tells both apart: 2 is two good notices, 100 one empty one. The counter is captured by
    // reference and must outlive the handler.
    ResourceHandler Count(int& n) {
        return [&n](const ResourceRef& r, const ResourceArgs&) { n += r.info && r.info->Resource ? 1 : 100; };
    }
};

TEST_F(AddressableLoaderTest, NameMapSkipsInternalKeysAndFirstKeyWins) {
    const auto names = loader->GetAssetKeyEnumerator();
    EXPECT_EQ(std::count(names.begin(), names.end(), "Box"), 1);
    EXPECT_EQ(std::count(names.begin(), names.end(), "abc123"), 1);  // the key has a dot
    EXPECT_TRUE(AddressableLoader::IsInternalKey("abc123"));
    // One capital letter or one slash is enough for a key not to count as internal.
    EXPECT_FALSE(AddressableLoader::IsInternalKey("abC123"));
    EXPECT_FALSE(AddressableLoader::IsInternalKey("a/b"));
    // Drops the folders and only the last extension, so the inner dot in "c.d" survives.
    EXPECT_EQ(AddressableLoader::NameOfKey("a/b/c.d.txt"), "c.d");
}

TEST_F(AddressableLoaderTest, TwoUsersShareOneLoadAndLaterUsersAreNotifiedAtOnce) {
    int a = 0, b = 0, c = 0;
    auto info = KesResource::Load("Box", "a", Count(a));
    ASSERT_TRUE(info);
    // The first load is still under way, so the second user joins its record instead of starting
    // another.
    EXPECT_EQ(KesResource::Load("Box", "b", Count(b)), info);
    EXPECT_EQ(info->Progress(), info->GetLoadingProgress());
    ASSERT_TRUE(StepUntil([&] { return info->State == ResourceState::Loaded; }));
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 1);
    EXPECT_EQ(catalog->LoadedAssetCount(), 2u);  // the settings and the box
    // The record is already loaded, so the handler runs inside Load; no step follows before the
    // check.
    KesResource::Load("Box", "c", Count(c));
    EXPECT_EQ(c, 1);
    int again = 0;
    KesResource::Load("Box", "a", Count(again));  // notified, not stored
    EXPECT_EQ(again, 1);
    // Users are a, b and c: loading again as "a" did not add a fourth.
    EXPECT_EQ(info->Users.size(), 3u);
    EXPECT_EQ(info->Progress(), 1.0f);
}

TEST_F(AddressableLoaderTest, UnknownNameAnswersNoneAndLogs) {
    Engine::LogCapture log;
    int n = 0;
    EXPECT_EQ(KesResource::Load("Nope", "a", Count(n)), nullptr);
    // 100 is exactly one notice without a resource, given inside the call since nothing has
    // stepped yet.
    EXPECT_EQ(n, 100);
    EXPECT_TRUE(log.Contains(Engine::LogType::Error, "載入失敗 !! 找不到資源 \"Nope\""));
}

TEST_F(AddressableLoaderTest, UnloadBeforeArrivalGivesNoNoticeAndReleasesNextUpdate) {
    int n = 0;
    auto info = KesResource::Load("Box", "a", Count(n));
    KesResource::Unload("Box", "a");
    ASSERT_TRUE(StepUntil([&] { return info->State == ResourceState::Disposed; }));
    EXPECT_EQ(n, 0);
    EXPECT_EQ(loader->HeldCount(), 0u);
    // What remains is the settings asset; the box was let go although its load had already begun.
    EXPECT_EQ(catalog->LoadedAssetCount(), 1u);
}

TEST_F(AddressableLoaderTest, LoadUnloadLoadInOneFrameReusesTheRecord) {
    int n = 0;
    auto info = KesResource::Load("Box", "a", Count(n));
    ASSERT_TRUE(StepUntil([&] { return info->State == ResourceState::Loaded; }));
    KesResource::Unload("Box", "a");
    // No Update has run since the Unload, so the record is still held and can take its user back.
    EXPECT_EQ(KesResource::Load("Box", "a", Count(n)), info);
    runtime.Step();
    EXPECT_EQ(info->State, ResourceState::Loaded);
    // One notice came on arrival and one straight from the second Load.
    EXPECT_EQ(n, 2);
}

TEST_F(AddressableLoaderTest, HandlersMayUnloadOthersAndThrowWithoutStoppingTheNotice) {
    Engine::LogCapture log;
    int b = 0;
    // The first handler removes the other user and then throws, so the notice loop meets a changed
    // user list and an exception at once.
    auto info = KesResource::Load("Box", "a", [](const ResourceRef&, const ResourceArgs&) {
        KesResource::Unload("Box", "b");
        throw std::runtime_error("boom");
    });
    KesResource::Load("Box", "b", Count(b));
    ASSERT_TRUE(StepUntil([&] { return info->State == ResourceState::Loaded; }));
    EXPECT_EQ(b, 1);  // notified from the snapshot
    EXPECT_TRUE(log.Contains(Engine::LogType::Error, "資源處理錯誤 !! Box"));
    EXPECT_TRUE(log.Contains("boom"));
    // "b" was already removed by the handler, which makes "a" the last user.
    KesResource::Unload("Box", "a");
    runtime.Step();
    EXPECT_EQ(info->State, ResourceState::Disposed);
}

// However the last user goes, the record is released and a record keeping a user is not: by the
// next Update when the user left through the loader or a handle the loader made (as pools drop
// theirs), within the audit's rounds when it was a handle made elsewhere. Filler records are held
// so that the audit alone does not reach the record in one Update.
TEST_F(AddressableLoaderTest, ARecordIsReleasedAfterItsLastUserLeavesHoweverItLeaves) {
    ResourcePaths::IsPlaying = false;  // held without a load, never released
    for (int i = 0; i < 1000; ++i) loader->Load("filler" + std::to_string(i), "f", nullptr, nullptr, {});
    ResourcePaths::IsPlaying = true;
    const size_t fillers = loader->HeldCount();
    using Leave = std::function<void(ResourceInfo&)>;
    const struct {
        const char* what;
        Leave leave;
        // True when a single Step has to be enough; otherwise the audit may need more rounds.
        bool nextUpdate;
    } cases[] = {
        {"Unload", [](ResourceInfo&) { KesResource::Unload("Box", "a"); }, true},
        {"RemoveUser", [](ResourceInfo& info) { info.RemoveUser("a"); }, true},
        {"handle made elsewhere", [this](ResourceInfo& info) {
             // This handle does not come from the loader, so its removal is not reported and only
             // the audit can notice that the record has no users.
             info.AddUser("x", std::make_shared<ResourceHandleInfo>());
             info.RemoveUser("a");
             for (int i = 0; i < 10; ++i) runtime.Step();
             EXPECT_EQ(info.State, ResourceState::Loaded);  // "x" still uses it
             info.RemoveUser("x");
         }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        int n = 0;
        auto info = KesResource::Load("Box", "a", Count(n));
        // A second record that keeps its user throughout, to show that releasing "Box" leaves
        // others alone.
        auto kept = KesResource::Load("abc123", "k", Count(n));
        ASSERT_TRUE(StepUntil([&] { return info->State == ResourceState::Loaded && kept->State == ResourceState::Loaded; }));
        c.leave(*info);
        runtime.Step();
        if (!c.nextUpdate) ASSERT_TRUE(StepUntil([&] { return info->State == ResourceState::Disposed; }));
        EXPECT_EQ(info->State, ResourceState::Disposed);
        EXPECT_EQ(loader->Find("Box"), nullptr);
        EXPECT_EQ(kept->State, ResourceState::Loaded);
        KesResource::Unload("abc123", "k");
        runtime.Step();
        EXPECT_EQ(kept->State, ResourceState::Disposed);
        // Back to the filler count, so neither record of this round is left for the next case.
        EXPECT_EQ(loader->HeldCount(), fillers);
    }
}

TEST_F(AddressableLoaderTest, UnreadableDownloadedCatalogIsReportedAsAnInitialisationError) {
    // The downloaded catalog lives below the local load folder; with none configured, the root.
    ResourcePaths::LocalURL = folder.string();
    KesResourceTest::WriteText(folder / AddressableLoader::kDownloadedCatalog, "{ not json");
    Engine::LogCapture log;
    bool initialised = false;
    std::string error;
    loader->Initialize([&] { initialised = true; }, [&](const std::string& e) { error = e; });
    // Waits for either callback, so an unexpected success fails at once instead of running into
    // the time limit.
    ASSERT_TRUE(StepUntil([&] { return !error.empty() || initialised; }));
    EXPECT_FALSE(initialised);
    EXPECT_NE(error.find(AddressableLoader::kDownloadedCatalog), std::string::npos);
}

TEST(InternalIdTransformTest, OnlyRemoteIdsWithAFileNameMoveToTheLocalRoot) {
    // This is a plain TEST without a fixture, so the static path is saved and put back by hand.
    // EXPECT does not leave the function, so the last line is reached even after a mismatch.
    const std::string saved = ResourcePaths::LocalURL;
    ResourcePaths::LocalURL = "/data/local";
    // A remote id keeps only its last segment, with a backslash also counting as a separator. Ids
    // ending in "/" or ".." have no file name and stay as they are, as do ids without a scheme.
    const std::pair<const char*, const char*> cases[] = {
        {"Prefabs/Box.template", "Prefabs/Box.template"},
        {"https://cdn.test/root/Linux/ui_1a2b.bundle", "/data/local/ui_1a2b.bundle"},
        {"http://cdn.test/a\\b.bundle", "/data/local/b.bundle"},
        {"http://cdn.test/root/..", "http://cdn.test/root/.."},
        {"http://cdn.test/root/", "http://cdn.test/root/"},
    };
    for (const auto& [id, expected] : cases) EXPECT_EQ(InternalIdTransform::TransformFunc(id), expected) << id;
    ResourcePaths::LocalURL = saved;
}

TEST_F(AddressableLoaderTest, RemoteLocationsLoadFromTheDownloadedCopyOnceTheTransformIsInstalled) {
    ResourcePaths::LocalURL = (folder / "local").string();
    KesResourceTest::WriteText(folder / "local/far.txt", "downloaded");
    // The last segment of the remote address, far.txt, matches the file just written to the local
    // root; the mapping relies on that name alone.
    KesResourceTest::WriteText(folder / "remote/catalog.json", R"({"entries": [
        {"address": "Remote/Far.txt", "file": "https://cdn.test/root/Linux/far.txt", "kind": "text"}]})");
    auto added = catalog->LoadCatalogAsync(folder / "remote/catalog.json");
    ASSERT_TRUE(StepUntil([&] { return added->IsDone(); }));
    ASSERT_EQ(added->Status(), Engine::AsyncStatus::Succeeded) << added->Error();

    // Control case: without the transform the same address must fail, which shows that the later
    // success comes from Init and not from the file merely being there.
    auto unmapped = catalog->LoadAssetAsync("Remote/Far.txt");
    ASSERT_TRUE(StepUntil([&] { return unmapped->IsDone(); }));
    EXPECT_EQ(unmapped->Status(), Engine::AsyncStatus::Failed);
    EXPECT_NE(unmapped->Error().find("is remote and has no local copy"), std::string::npos) << unmapped->Error();

    InternalIdTransform::Init();
    auto remote = catalog->LoadAssetAsync("Remote/Far.txt");
    // An ordinary address is loaded alongside, to show that the installed transform leaves it
    // alone.
    auto local = catalog->LoadAssetAsync("hello.txt");
    ASSERT_TRUE(StepUntil([&] { return remote->IsDone() && local->IsDone(); }));
    ASSERT_NE(remote->ResultAs<Engine::TextAsset>(), nullptr) << remote->Error();
    EXPECT_EQ(remote->ResultAs<Engine::TextAsset>()->text(), "downloaded");
    ASSERT_NE(local->ResultAs<Engine::TextAsset>(), nullptr) << local->Error();
    EXPECT_EQ(local->ResultAs<Engine::TextAsset>()->text(), "hello");
}

}  // namespace
}  // namespace Kestrune::Resource
