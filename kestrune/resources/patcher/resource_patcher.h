#pragma once
// The patcher: walks the patch entries in order, fetches each entry's list, compares it with the
// local state, downloads what is missing or changed (resumable, throttled, verified against the
// list's size and digest before use), unpacks or decompresses, records finished files in the
// local resource list and reports errors after the entry in which they happened.
//
// Threads: the driver is a main-thread routine; list and download callbacks run on HTTP worker
// threads; a bundle entry's scheduling and the binaries stage run on threads of their own.
// Locks: patchCountLock_ (counts, errors, queued files, keep-sets, binaries downloads),
// localContainerLock_ (local lists and bundle downloads in flight; may take
// patchCountLock_).
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "kestrune/core/base/coroutine_types.h"
#include "kestrune/core/base/enumerator.h"
#include "kestrune/resources/patcher/list_writer.h"
#include "kestrune/resources/patcher/patch_info.h"
#include "kestrune/resources/packages/resource_packer.h"
#include "kestrune/resources/settings/patch_settings.h"
#include "kestrune/resources/settings/resource_roles.h"

namespace Kestrune::Resource {

class ResourceSettings;

class ResourcePatcher final : public IResourcePatcher, public std::enable_shared_from_this<ResourcePatcher> {
public:
    ResourcePatcher();
    ~ResourcePatcher() override;

    void StartPatch(std::function<void()> onPatchedHandler, std::function<void(int64_t)> onDownloadSize,
                    PatchErrorHandler onError) override;
    void ContinuePatch() override;
    bool IsPatching() const override { return isPatching_; }
    int32_t PatchedCount() const override { return patchedCount_; }
    int32_t TotalCount() const override { return totalCount_; }
    std::string PatchingName() const override;
    int64_t DownloadSize() const override { return downloadSize_; }
    int64_t DownloadingSize() const override;
    void OnAbort() override;
    void DeleteResourceList() override;

    bool IsWaiting() const;

private:
    struct EntryArgs {
        std::string fileName;
        std::string filePath;
        PatchContent content = PatchContent::Lists;
        bool unpack = false;
        std::string unpackDirectory;
        bool decompress = false;
        std::optional<std::string> checkList;
    };

    Enumerator Driver();
    void Patch(const EntryArgs& entry);
    void SetPatchingName(std::string name);
    void Count(int units);
    void Finish(std::optional<std::pair<PatcherStatus, std::string>> error = std::nullopt);
    void RequestList(const PatchInfoPtr& info, void (ResourcePatcher::*handler)(const PatchInfoPtr&, const std::string*));
    static void LogFailure(const std::string& line, const std::exception_ptr& failure);

    // List handlers (worker threads).
    void OnListsFile(const PatchInfoPtr& info, const std::string* text);  // null: the request failed
    void OnBinariesList(const PatchInfoPtr& info, const std::string* text);  // null: the request failed
    void OnAssetList(const PatchInfoPtr& info, const std::string* text);  // null: the request failed
    void OnBundleList(const PatchInfoPtr& info, const std::string* text);  // null: the request failed
    void ScheduleBundles(PatchInfoPtr info, std::shared_ptr<LocalResourceContainer> local,
                         std::vector<PatchInfoPtr> downloads);
    // Until ContinuePatch (true) or an abort (false).
    bool WaitWhileSuspended();
    // The client's own files that may sit in a binaries folder: every entry's local list and check
    // list, the saved delivery-network choice and the saved sound settings (sweep keys).
    static std::set<std::string> OwnFiles(ResourceSettings* settings);
    // Once every entry was compared: deletes the files of binaries folders that no list of the run
    // names, except the client's own files and partial downloads.
    void SweepBinaryFolders(const std::set<std::string>& ownFiles);

    // Downloads.
    void RunBinariesStage(std::vector<PatchInfoPtr> queued);
    std::shared_ptr<Network::Http::SaveRequestState> StartDownload(const PatchInfoPtr& info);
    void OnProgress(const PatchInfoPtr& info, int64_t fileSize, int64_t totalSize);
    void OnDownloaded(const PatchInfoPtr& info, std::exception_ptr failure);
    void Process(const PatchInfoPtr& info);
    void DropInFlight(const PatchInfoPtr& info);
    void JoinWorkers();

    std::atomic<bool> isPatching_{false};
    std::vector<std::pair<PatcherStatus, std::string>> errors_;
    mutable std::mutex patchCountLock_;
    std::condition_variable unitFinished_;  // with patchCountLock_: patchedCount_ reached windowWakeAt_
    int32_t windowWakeAt_ = 0;  // under patchCountLock_: the count the download window waits for
    std::recursive_mutex localContainerLock_;  // a download failing as it starts reports at once
    std::map<std::string, PatchInfoPtr> downloadingInfos_;
    std::vector<PatchInfoPtr> concentratedPatches_;
    std::vector<PatchInfoPtr> binariesInFlight_;
    // Of all binaries lists of the run: normalised folder -> lower-cased names.
    std::map<std::string, std::set<std::string>> binaryKeepSets_;
    bool binariesListFailed_ = false;
    int64_t queuedBinariesSize_ = 0;  // the declared sizes of the binaries lists of the run
    std::atomic<int32_t> patchedCount_{0};
    std::atomic<int32_t> totalCount_{0};
    std::atomic<bool> waiting_{false};
    std::mutex suspendLock_;
    std::condition_variable resumed_;  // with suspendLock_: suspended_ was cleared
    bool suspended_ = false;
    std::atomic<bool> needGetDownloadSize_{false};
    std::atomic<int64_t> downloadSize_{0};
    std::atomic<int64_t> downloadingSize_{0};
    std::atomic<bool> aborted_{false};
    std::function<void()> onPatchedHandler_;
    PatchErrorHandler onError_;
    std::function<void(int64_t)> onDownloadSize_;
    std::shared_ptr<IResourcePacker> packer_;
    int32_t maxQueuedHttpRequest_ = 50;
    int32_t needEnqueueHttpRequest_ = 5;
    int32_t downloadTimeout_ = 30;
    int32_t downloadTimeoutRetry_ = 10;
    int32_t getTimeout_ = 30;
    int32_t getTimeoutRetry_ = 1;
    mutable std::mutex nameLock_;
    std::string patchingName_;
    ListWriter listWriter_{localContainerLock_};
    std::mutex workersLock_;
    std::vector<std::thread> workers_;
    CoroutineInfoPtr driver_;
};

}  // namespace Kestrune::Resource
