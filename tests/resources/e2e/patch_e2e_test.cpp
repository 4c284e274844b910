/*
 * Patches a local folder from content trees served by nginx and judges a run by its reported
 * result, the files and lists on disk, and the server's request log. A typical test serves a tree,
 * patches, changes something on the server or in the local folder, and patches again; the second
 * run starts from what the first left under the local root. The growth of the number of content
 * requests then shows which files were fetched again.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>

#include "engine/device/network_reachability.h"
#include "kestrune/resources/lists/resource_container.h"
#include "kestrune/resources/packages/asset_utility.h"
#include "tests/resources/e2e/e2e_support.h"
#include "tests/support/content_builder/patch_runner.h"
#include "tests/support/nginx/nginx_server.h"

namespace Kestrune::Tests::E2E {
namespace {

using Resource::PatcherStatus;

// Picks out downloads of stored content by their endings, so that the .dat and .txt requests for
// versions, configuration and lists do not enter the counts.
bool IsContent(const NginxRequest& r) {
    return r.uri.ends_with(".bundle") || r.uri.ends_with(".pkg") || r.uri.ends_with(".bin");
}

class PatchE2ETest : public ::testing::Test {
protected:
    void SetUp() override {
        // TearDown still runs after a skip, with no server and an empty work path.
        if (!NginxServer::Available()) GTEST_SKIP() << "nginx is not installed";
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The process id and the test name keep tests that run in parallel processes out of each
        // other's folders.
        work = fs::temp_directory_path() / ("kes-e2e-" + std::to_string(::getpid()) + "-" + info->name());
        fs::remove_all(work);
        server = work / "server";
        local = work / "local";
    }
    void TearDown() override {
        nginx.reset();
        fs::remove_all(work);
    }
    // Replaces the tree that later checks compare with and builds it into the server folder. nginx
    // is started by the first call only, so its log runs on across later calls; tests therefore
    // compare counts taken before and after a patch.
    void Serve(const ContentTree& content) {
        tree = content;
        BuildContentTree(tree, server);
        if (!nginx) nginx = NginxServer::Start(server);
    }
    // The runner gets the current tree member, so a test that edits it has to rebuild the server
    // folder before patching, or the two disagree.
    PatchRunResult Patch() {
        PatchRunner runner(tree, nginx->Url("/"), local);
        return runner.Run();
    }
    std::vector<NginxRequest> ContentRequests() const {
        auto all = nginx->Requests();
        std::vector<NginxRequest> content;
        std::copy_if(all.begin(), all.end(), std::back_inserter(content), IsContent);
        return content;
    }
    Resource::LocalResourceContainer LocalList(const std::string& name) const {
        const auto bytes = ReadAll(local / name);
        return Resource::ParseLocalResourceContainer(std::string(bytes.begin(), bytes.end()));
    }

    fs::path work, server, local;
    ContentTree tree;
    std::unique_ptr<NginxServer> nginx;
};

TEST_F(PatchE2ETest, EmptyRootIsPatchedThenNothingIsDownloadedAgain) {
    Serve(MakeTree(12, 9, 6, 3000));
    const PatchRunResult first = Patch();
    ASSERT_TRUE(first.initialized);
    EXPECT_TRUE(first.errors.empty());
    ExpectIdentical(tree, local);
    EXPECT_FALSE(fs::exists(local / "Scripts" / "Scripts_000.pkg"));  // unpacked packages are removed
    for (const auto& [key, record] : LocalList("BundlesList.dat").ResourceInfos) EXPECT_TRUE(record.Completed) << key;
    const size_t downloads = ContentRequests().size();
    size_t packages = 0;
    // How many packages the builder makes depends on its packing, so they are counted on the
    // server. With one package the expected total would be 12 + 1 + 6 = 19 downloads.
    for (const auto& item : fs::directory_iterator(server / "1" / "Scripts" / "Scripts")) packages += item.is_regular_file();
    EXPECT_GE(packages, 1u);
    EXPECT_EQ(downloads, 12u + packages + 6u);

    const PatchRunResult second = Patch();
    ASSERT_TRUE(second.initialized);
    EXPECT_EQ(ContentRequests().size(), downloads);
    // Sizes reported by a run with nothing to fetch must be 0; the check also holds when no size
    // was reported.
    EXPECT_TRUE(std::all_of(second.downloadSizes.begin(), second.downloadSizes.end(), [](int64_t s) { return s == 0; }));
}

TEST_F(PatchE2ETest, PartialDownloadResumesAndChangedFileIsReplaced) {
    Serve(MakeTree(4, 0, 2, 200'000));
    ASSERT_TRUE(Patch().initialized);
    // a partial download of the same version: record not completed, half the stored file beside it
    auto list = LocalList("BundlesList.dat");
    // The list comes from a finished run and only this flag is changed, so the record keeps the
    // other values the patcher wrote for it.
    auto& record = list.ResourceInfos.begin()->second;
    record.Completed = false;
    // The half has to come from the server's compressed file and not from the source bytes,
    // because the resumed request continues inside the stored file.
    const auto stored = ReadAll(server / "1" / "Bundles" / record.Path);
    const fs::path target = local / record.Path;
    fs::remove(target);
    std::ofstream(target.string() + ".part", std::ios::binary)
        .write(reinterpret_cast<const char*>(stored.data()), static_cast<std::streamsize>(stored.size() / 2));
    std::ofstream(local / "BundlesList.dat", std::ios::binary) << Resource::WriteLocalResourceContainer(list);
    // and a changed file in a new version
    ContentTree next = tree;
    // Version 2 leaves the half-downloaded bundle unchanged, so its first half still fits the file
    // in the new version's folder. The changed bundle must be a different one, or a single request
    // would cover both.
    next.version = "2";
    next.entries[1].files[3].bytes = Bytes(150'000, 77);
    Serve(next);

    const size_t before = ContentRequests().size();
    const PatchRunResult run = Patch();
    ASSERT_TRUE(run.initialized);
    ExpectIdentical(tree, local);
    const auto requests = ContentRequests();
    ASSERT_EQ(requests.size() - before, 2u);  // the resumed file and the changed one
    // The log still holds the first patch, so the search begins at this run's first request.
    const auto resumed = std::find_if(requests.begin() + static_cast<long>(before), requests.end(),
                                      [](const NginxRequest& r) { return r.range != "-"; });
    ASSERT_NE(resumed, requests.end());
    // With 1000 stored bytes, 500 are on disk as bytes 0 to 499, so the request must start at byte
    // 500.
    EXPECT_EQ(resumed->range, "bytes=" + std::to_string(stored.size() / 2) + "-");
    EXPECT_EQ(resumed->status, 206);
}

TEST_F(PatchE2ETest, ChangedFileAloneIsFetchedInTheSameVersionFolder) {
    Serve(MakeTree(6, 0, 0, 5000));
    ASSERT_TRUE(Patch().initialized);
    // files[2] is a2.bundle. The version number stays the same, so the change can show only in the
    // rebuilt lists, and a single request proves that the other five bundles were left alone.
    tree.entries[1].files[2].bytes = Bytes(7000, 99);
    BuildContentTree(tree, server);
    const size_t before = ContentRequests().size();
    ASSERT_TRUE(Patch().initialized);
    const auto requests = ContentRequests();
    ASSERT_EQ(requests.size() - before, 1u);
    EXPECT_TRUE(requests.back().uri.ends_with("a2.bundle"));
    ExpectIdentical(tree, local);
}

TEST_F(PatchE2ETest, ErrorsAreReportedAfterTheirEntryAndThePatchStops) {
    Serve(MakeTree(8, 4, 2, 4000));
    // The first Bundles is the entry's folder and the second belongs to the file's own path;
    // bundles 0 to 9 share f0, because the folder number is the index divided by 10.
    const fs::path bundles = server / "1" / "Bundles" / "Bundles" / "f0";
    fs::remove(bundles / "a1.bundle");  // 404
    auto corrupt = ReadAll(bundles / "a5.bundle");
    corrupt[corrupt.size() / 2] ^= 0xFF;  // same size, wrong hash
    std::ofstream(bundles / "a5.bundle", std::ios::binary)
        .write(reinterpret_cast<const char*>(corrupt.data()), static_cast<std::streamsize>(corrupt.size()));

    const PatchRunResult run = Patch();
    EXPECT_FALSE(run.initialized);
    // The two failures may be reported in either order, so they are compared as a set. The check
    // of the vector's size below catches duplicates that a set would hide.
    const std::set<std::pair<PatcherStatus, std::string>> errors(run.errors.begin(), run.errors.end());
    EXPECT_EQ(errors, (std::set<std::pair<PatcherStatus, std::string>>{
                          {PatcherStatus::ResourceDownloadFailed, "Bundles/f0/a1.bundle"},
                          {PatcherStatus::ResourceDownloadFailed, "Bundles/f0/a5.bundle"}}));
    EXPECT_EQ(run.errors.size(), 2u);
    const auto all = nginx->Requests();
    // The package entry follows the bundles in the tree, so the absence of requests for Scripts
    // shows that the patch ended with the failed entry.
    EXPECT_TRUE(std::none_of(all.begin(), all.end(), [](const NginxRequest& r) { return r.uri.find("Scripts") != std::string::npos; }));
    // Neither the corrupt file nor its partial form may stay, since a later run could take it for
    // good data or resume from it.
    EXPECT_FALSE(fs::exists(local / "Bundles/f0/a5.bundle"));
    EXPECT_FALSE(fs::exists(local / "Bundles/f0/a5.bundle.part"));
    const auto list = LocalList("BundlesList.dat");
    EXPECT_FALSE(list.ResourceInfos.at("Bundles/f0/a5.bundle").Completed);
    // A failure does not spoil its neighbours: a0 was fetched in the same entry and stays recorded
    // as complete.
    EXPECT_TRUE(list.ResourceInfos.at("Bundles/f0/a0.bundle").Completed);
}

TEST_F(PatchE2ETest, BinariesOfListsSharingAFolderStayAndStaleFilesGo) {
    Serve(MakeTree(0, 0, 6, 2000));
    // stale.bin lies in the shared folder but in neither list, so it has to go. kept.bin is one
    // level deeper, where the sweep does not reach.
    fs::create_directories(local / "Binary" / "Data" / "sub");
    std::ofstream(local / "Binary" / "Data" / "stale.bin") << "old";
    std::ofstream(local / "Binary" / "Data" / "sub" / "kept.bin") << "sub";
    ASSERT_TRUE(Patch().initialized);
    const size_t downloads = ContentRequests().size();
    ASSERT_TRUE(Patch().initialized);
    EXPECT_EQ(ContentRequests().size(), downloads);  // both lists' files survived each other's sweep
    ExpectIdentical(tree, local);
    EXPECT_FALSE(fs::exists(local / "Binary" / "Data" / "stale.bin"));
    EXPECT_TRUE(fs::exists(local / "Binary" / "Data" / "sub" / "kept.bin"));
}

TEST_F(PatchE2ETest, EntriesSharingAFolderKeepEachOthersFiles) {
    ContentTree content = MakeTree(2, 0, 4, 2000);
    ContentEntry tools;
    tools.name = "Tools";
    tools.kind = EntryKind::Binaries;
    tools.files = {{"Binary/Data/t0.bin", Bytes(1500, 7)}, {"Binary/Data/t1.bin", Bytes(900, 8)}};
    // Inserted at index 1, which moves the bundles to index 2. Two entries of different kinds now
    // write to Binary/Data: b0 to b3 come from the lists, t0 and t1 from Tools.
    content.entries.insert(content.entries.begin() + 1, std::move(tools));
    Serve(content);
    fs::create_directories(local / "Binary" / "Data");
    std::ofstream(local / "Binary" / "Data" / "stale.bin") << "old";
    ASSERT_TRUE(Patch().initialized);
    ExpectIdentical(tree, local);
    EXPECT_FALSE(fs::exists(local / "Binary" / "Data" / "stale.bin"));
    const size_t downloads = ContentRequests().size();
    // If one entry's sweep removed the other's files, the loss would show here as extra downloads
    // or missing files.
    for (int run = 0; run < 2; ++run) {
        const PatchRunResult again = Patch();
        ASSERT_TRUE(again.initialized);
        EXPECT_TRUE(again.errors.empty());
        EXPECT_EQ(ContentRequests().size(), downloads) << run;
        ExpectIdentical(tree, local);
    }
}

TEST_F(PatchE2ETest, SweepOfTheRootSparesTheClientsOwnFiles) {
    ContentTree content = MakeTree(3, 0, 2, 2000);
    // A path without a folder makes the local root itself a folder of this list, so the root is
    // swept for stale files too.
    content.entries[0].binariesLists[0].files.push_back({"top.bin", Bytes(700, 5)});
    Serve(content);
    fs::create_directories(local);
    std::ofstream(local / "Settings.txt") << "sound";
    std::ofstream(local / "CDN.txt") << "Local";
    std::ofstream(local / "other.bundle.part") << "partial";
    std::ofstream(local / "stale.bin") << "old";
    ASSERT_TRUE(Patch().initialized);
    const size_t downloads = ContentRequests().size();
    ASSERT_TRUE(Patch().initialized);
    EXPECT_EQ(ContentRequests().size(), downloads);  // the bundles' local list survived
    ExpectIdentical(tree, local);
    // No binaries list names these files, yet they must survive the sweep: the bundles' own list,
    // two text files of the client and an unrelated partial download. stale.bin is just as
    // unlisted, and goes.
    for (const char* own : {"BundlesList.dat", "CDN.txt", "Settings.txt", "other.bundle.part"})
        EXPECT_TRUE(fs::exists(local / own)) << own;
    EXPECT_FALSE(fs::exists(local / "stale.bin"));
}

TEST_F(PatchE2ETest, EmptyFilesArePatched) {
    ContentTree content = MakeTree(2, 0, 2, 2000);
    // One empty file goes into a binaries list and one among the compressed bundles, so both kinds
    // of entry have to cope with it.
    content.entries[0].binariesLists[0].files.push_back({"Binary/Data/empty.bin", {}});
    content.entries[1].files.push_back({"Bundles/empty.bundle", {}});
    Serve(content);
    const PatchRunResult run = Patch();
    ASSERT_TRUE(run.initialized);
    EXPECT_TRUE(run.errors.empty());
    ExpectIdentical(tree, local);
    // ReadAll gives no bytes for a missing file as well as for an empty one, so ExpectIdentical
    // cannot tell them apart and existence is checked on its own.
    for (const char* path : {"Binary/Data/empty.bin", "Bundles/empty.bundle"}) {
        EXPECT_TRUE(fs::exists(local / path)) << path;
        EXPECT_FALSE(fs::exists(local / (std::string(path) + ".part"))) << path;
    }
    EXPECT_TRUE(LocalList("BundlesList.dat").ResourceInfos.at("Bundles/empty.bundle").Completed);
    const size_t downloads = ContentRequests().size();
    ASSERT_TRUE(Patch().initialized);
    EXPECT_EQ(ContentRequests().size(), downloads);
}

// Rewrites a binaries list of the served tree: each line's size is `size(file)`.
void RewriteBinariesList(const fs::path& list, const std::vector<ContentFile>& files,
                         const std::function<std::string(const ContentFile&)>& size) {
    // A line has the form path|MD5|size. Path and hash stay true to the file, so a test sees the
    // effect of the size alone.
    std::ofstream out(list, std::ios::binary | std::ios::trunc);
    for (const auto& file : files)
        out << file.path << "|" << Resource::AssetUtility::GetMD5(file.bytes) << "|" << size(file) << "\n";
}

TEST_F(PatchE2ETest, ImpossibleDeclaredSizesFailTheirListBeforeTheQuestion) {
    struct Case {
        const char* name;
        std::function<void(const fs::path& server, const ContentTree& tree)> spoil;
        std::pair<PatcherStatus, std::string> error;
    };
    // A plain sum of either list would leave the int64 range. List0 declares the largest int64 for
    // both b0 and b2, and the two bundles at 2^62 each add up to 2^63, one more than an int64 can
    // hold, although each value alone still fits.
    const Case cases[] = {
        {"binaries",
         [](const fs::path& root, const ContentTree& t) {
             RewriteBinariesList(root / "1" / "Binary" / "List0.txt", t.entries[0].binariesLists[0].files,
                                 [](const ContentFile&) { return std::string("9223372036854775807"); });
         },
         {PatcherStatus::FileServerConnectionError, "List0.txt"}},
        {"bundles",
         [](const fs::path& root, const ContentTree&) {
             const fs::path path = root / "1" / "Bundles" / "BundlesList.dat";
             const auto bytes = ReadAll(path);
             auto list = Resource::ParseResourceContainer(std::string(bytes.begin(), bytes.end()));
             for (auto& [key, record] : list.ResourceInfos) record.Size = int64_t{1} << 62;
             std::ofstream(path, std::ios::binary | std::ios::trunc)
                 << Resource::WriteResourceContainer(list);
         },
         {PatcherStatus::ResourceListDownloadFail, "BundlesList.dat"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clearing the local root and rebuilding the tree undoes the damage of the previous case.
        fs::remove_all(local);
        Serve(MakeTree(2, 0, 4, 2000));
        c.spoil(server, tree);
        const size_t before = ContentRequests().size();
        const PatchRunResult run = Patch();
        EXPECT_FALSE(run.initialized);
        EXPECT_EQ(run.errors, (std::vector<std::pair<PatcherStatus, std::string>>{c.error}));
        // No size was reported and no content requested, so the run ended before it got as far as
        // downloading.
        EXPECT_TRUE(run.downloadSizes.empty());
        EXPECT_EQ(ContentRequests().size(), before);
    }
}

TEST_F(PatchE2ETest, BinariesAreCheckedAgainstTheSizeTheirListDeclares) {
    Serve(MakeTree(0, 0, 2, 2000));
    // With two binaries, List0 holds only b0. Its declared size is one byte too large while its
    // hash is right, so the size check alone has to reject it.
    RewriteBinariesList(server / "1" / "Binary" / "List0.txt", tree.entries[0].binariesLists[0].files,
                        [](const ContentFile& file) { return std::to_string(file.bytes.size() + 1); });
    const PatchRunResult run = Patch();
    EXPECT_FALSE(run.initialized);
    // Errors of binaries carry the bare file name, unlike those of bundles, which carry the whole
    // path.
    EXPECT_EQ(run.errors, (std::vector<std::pair<PatcherStatus, std::string>>{
                              {PatcherStatus::ResourceDownloadFailed, "b0.bin"}}));
    EXPECT_FALSE(fs::exists(local / "Binary" / "Data" / "b0.bin"));
    EXPECT_FALSE(fs::exists(local / "Binary" / "Data" / "b0.bin.part"));
    // b1 belongs to the untouched List1 and is still saved.
    EXPECT_TRUE(fs::exists(local / "Binary" / "Data" / "b1.bin"));
}

TEST_F(PatchE2ETest, AtMostFiftyRequestsAreInFlight) {
    Serve(MakeTree(160, 0, 80, 60'000));
    ASSERT_TRUE(Patch().initialized);
    // There are 240 files to fetch, far more than the limit of 50 that MakeTree sets, so the limit
    // is put to the test.
    EXPECT_LE(nginx->MaxConcurrency(), 50);
    // Without this lower bound a patcher that fetched one file at a time would pass as well.
    EXPECT_GT(nginx->MaxConcurrency(), 1);
}

TEST_F(PatchE2ETest, OfflineCheckAsksNothingAndReportsNoInternetConnection) {
    Serve(MakeTree(1, 0, 0, 100));
    ASSERT_TRUE(Patch().initialized);
    // Counts requests of every kind, since an offline run must not even ask for the version file.
    const std::size_t requests = nginx->Requests().size();
    Engine::NetworkStatus::SetOverride(Engine::NetworkReachability::NotReachable);
    const PatchRunResult offline = Patch();
    // The override is not tied to the runner and would reach later patches too, so it is lifted
    // right after the run; the last patch then has to succeed again.
    Engine::NetworkStatus::SetOverride(std::nullopt);
    EXPECT_FALSE(offline.initialized);
    EXPECT_EQ(offline.versionFailures, std::vector<Resource::VersionStatus>{Resource::VersionStatus::NoInternetConnection});
    EXPECT_EQ(nginx->Requests().size(), requests);
    EXPECT_TRUE(Patch().initialized);
}

}  // namespace
}  // namespace Kestrune::Tests::E2E

namespace Kestrune::Tests::E2E {
namespace {

using Resource::VersionStatus;

TEST_F(PatchE2ETest, VersionCheckOutcomes) {
    Serve(MakeTree(1, 0, 0, 100));
    struct Case {
        const char* versionFile;  // null: removed
        const char* config;
        std::optional<VersionStatus> failure;
    };
    // The version file is missing, then has no entries, then names only another app version. The
    // last two cases have a good version file with an unusable configuration, which must not stop
    // the patch.
    const Case cases[] = {
        {nullptr, nullptr, VersionStatus::FileServerConnectionError},
        {"[]", nullptr, VersionStatus::VersionFileError},
        {R"([{"AppVersion":"9.9","ResourceVersion":"1"}])", nullptr, VersionStatus::AppVersionNotExist},
        {R"([{"AppVersion":"1.0.0","ResourceVersion":"1"}])", R"({"DefaultConnectionLimit":0})", std::nullopt},
        {R"([{"AppVersion":"1.0.0","ResourceVersion":"1"}])", "not json", std::nullopt},
    };
    for (const auto& c : cases) {
        // Removing the file first lets a null versionFile mean that none exists. Config.dat is not
        // removed, so a null config keeps the one already there.
        fs::remove(server / "ResourceVersion_Linux.dat");
        if (c.versionFile) std::ofstream(server / "ResourceVersion_Linux.dat") << c.versionFile;
        if (c.config) std::ofstream(server / "Config.dat") << c.config;
        // The fourth case is the first to get past the version check, so it has to download the
        // bundle although the configured limit is 0; taken literally, that limit would let no
        // download start.
        const PatchRunResult run = Patch();
        EXPECT_EQ(run.initialized, !c.failure);
        if (c.failure) {
            EXPECT_EQ(run.versionFailures, std::vector<VersionStatus>{*c.failure});
        }
    }
}

}  // namespace
}  // namespace Kestrune::Tests::E2E
