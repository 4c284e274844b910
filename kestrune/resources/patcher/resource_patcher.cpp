/*
 * Runs a patch as a coroutine that takes one entry at a time: Patch requests the entry's list,
 * HTTP callbacks and worker threads do the work, and Driver yields until IsWaiting turns false.
 * Count and Finish link the two sides: a unit is counted before its work starts and finished, with
 * any error, when it ends. Driver then joins the workers and either reports the errors and stops
 * or goes on to the next entry. A last round sweeps the binaries folders and hands the queued
 * files to a worker. An abort ends the coroutine at its next check.
 */
#include "kestrune/resources/patcher/resource_patcher.h"

#include <exception>

#include "engine/log/debug.h"
#include "kestrune/core/base/kes_coroutine.h"
#include "kestrune/network/http/kes_http.h"
#include "kestrune/resources/facade/kes_resource.h"
#include "kestrune/resources/packages/package_packer.h"
#include "kestrune/resources/patcher/file_check.h"
#include "kestrune/resources/settings/resource_settings.h"

namespace Kestrune::Resource {

ResourcePatcher::ResourcePatcher() = default;

ResourcePatcher::~ResourcePatcher() {
    OnAbort();
    JoinWorkers();
}

void ResourcePatcher::StartPatch(std::function<void()> onPatchedHandler, std::function<void(int64_t)> onDownloadSize,
                                 PatchErrorHandler onError) {
    onPatchedHandler_ = std::move(onPatchedHandler);
    onDownloadSize_ = std::move(onDownloadSize);
    onError_ = std::move(onError);
    {
        std::lock_guard guard(patchCountLock_);
        errors_.clear();
        concentratedPatches_.clear();
        queuedBinariesSize_ = 0;
        binaryKeepSets_.clear();
        binariesListFailed_ = false;
    }
    // Cleared before the driver starts, because Driver returns at its first check while the flag
    // is set.
    aborted_ = false;
    isPatching_ = true;
    driver_ = KesCoroutine::Start(Driver());
}

std::string ResourcePatcher::PatchingName() const {
    std::lock_guard guard(nameLock_);
    return patchingName_;
}

void ResourcePatcher::SetPatchingName(std::string name) {
    std::lock_guard guard(nameLock_);
    patchingName_ = std::move(name);
}

int64_t ResourcePatcher::DownloadingSize() const { return downloadingSize_; }

// The entry is over only when all three parts are false. Finished counts alone are not enough: a
// list write may still be running, and the next entry must not start before it ends.
bool ResourcePatcher::IsWaiting() const { return waiting_ || patchedCount_ < totalCount_ || listWriter_.Busy(); }

void ResourcePatcher::OnAbort() {
    // The flag is set before the downloads are closed, under the lock that batches take: a batch
    // sees it and starts nothing, or its downloads are registered and closed here. A closed
    // download never reports, so its state is released here (it holds callbacks holding the info).
    auto close = [](const PatchInfoPtr& info) {
        // The state is dropped on the first close, so a second abort, such as the one from the
        // destructor, passes over this download.
        if (!info->HttpState) return;
        info->HttpState->CloseState();
        info->HttpState.reset();
    };
    {
        std::lock_guard guard(localContainerLock_);
        aborted_ = true;
        for (auto& [key, info] : downloadingInfos_) close(info);
    }
    {
        std::lock_guard guard(patchCountLock_);
        for (auto& info : binariesInFlight_) close(info);
    }
}

void ResourcePatcher::DeleteResourceList() {
    ResourceSettings* settings = ResourceSettings::Loaded();
    if (!settings) return;
    for (auto& entry : settings->GetPatchSettings()) {
        const PatchContent content = entry.GetPatchContent();
        // These are the two kinds for which Patch sets SaveList; the other kinds are left alone.
        if (content == PatchContent::Packages || content == PatchContent::Assets)
            KesResource::DeletLocalFile(entry.ListFile());
    }
}

void ResourcePatcher::Count(int units) {
    std::lock_guard guard(patchCountLock_);
    totalCount_ += units;
    waiting_ = true;
}

void ResourcePatcher::Finish(std::optional<std::pair<PatcherStatus, std::string>> error) {
    bool wake = false;
    {
        // The error is stored before the count rises, under one lock, so a driver that sees the
        // last unit finished also finds its error. With windowWakeAt_ at 10, the tenth finished
        // unit and those after it wake the download window.
        std::lock_guard guard(patchCountLock_);
        if (error) errors_.push_back(std::move(*error));
        ++patchedCount_;
        wake = patchedCount_ >= windowWakeAt_;
    }
    // The last unit: no change joins a pending list write any more.
    if (patchedCount_ >= totalCount_) listWriter_.Hurry();
    if (wake) unitFinished_.notify_all();
    // Cleared last: until then IsWaiting holds the driver back, even when this was the last unit,
    // so the next entry cannot reset the counts while they are compared above.
    waiting_ = false;
}

void ResourcePatcher::LogFailure(const std::string& line, const std::exception_ptr& failure) {
    Engine::Debug::LogError(line);
    if (failure) Engine::Debug::LogException(failure);
}

void ResourcePatcher::JoinWorkers() {
    std::vector<std::thread> workers;
    {
        std::lock_guard guard(workersLock_);
        // The threads are moved out so that the joins run without workersLock_, which a worker may
        // need before it can end.
        workers.swap(workers_);
    }
    // The last reference to the patcher can be released on one of its own workers. A thread cannot
    // join itself, and destroying a joinable std::thread terminates the program, so that one is
    // detached.
    for (auto& worker : workers)
        if (worker.joinable() && worker.get_id() != std::this_thread::get_id()) worker.join();
        else if (worker.joinable()) worker.detach();
}

void ResourcePatcher::RequestList(const PatchInfoPtr& info,
                                  void (ResourcePatcher::*handler)(const PatchInfoPtr&, const std::string*)) {
    // A pending request does not keep the patcher alive; once it is gone, the reply is dropped.
    // The locked pointer then holds it for as long as the handler runs. This needs a patcher owned
    // by a shared_ptr, otherwise the weak pointer is empty and no reply is handled.
    std::weak_ptr<ResourcePatcher> weak = weak_from_this();
    Network::Http::KesHttp::Get(
        info->RemotePath,
        [weak, handler, info](std::exception_ptr failure, const std::string& text, const std::any&) {
            const auto self = weak.lock();
            if (!self) return;
            if (failure) Engine::Debug::LogException(failure);
            (self.get()->*handler)(info, failure ? nullptr : &text);
        },
        {}, getTimeout_, getTimeoutRetry_);
}

void ResourcePatcher::Patch(const EntryArgs& entry) {
    SetPatchingName(entry.fileName);
    {
        // Counts are per entry, not per run. An entry that is skipped below stays at 0 of 0 units
        // and adds nothing to wait for.
        std::lock_guard guard(patchCountLock_);
        totalCount_ = 0;
        patchedCount_ = 0;
    }
    auto info = std::make_shared<PatchInfo>();
    info->Name = entry.fileName;
    info->Directory = entry.filePath;
    info->RemotePath = KesResource::GetRemoteUrl(JoinPath(entry.filePath, entry.fileName), true, false);
    info->Unpack = entry.unpack;
    info->Decompress = entry.decompress;
    switch (entry.content) {
        case PatchContent::Lists:
            // Here and in the other cases Count must come before the request. If the reply
            // finished first, Finish would clear waiting_, Count would set it again and the driver
            // would wait forever.
            Count(1);
            RequestList(info, &ResourcePatcher::OnListsFile);
            break;
        case PatchContent::Binaries:
            Count(1);
            RequestList(info, &ResourcePatcher::OnBinariesList);
            break;
        case PatchContent::Packages:
            // An entry whose check list is already present locally is skipped without a request.
            // This test is the only difference from Assets, which always requests its list.
            if (entry.checkList && FileLength(KesResource::GetLocalUrl(*entry.checkList, false))) break;
            Count(1);
            info->UnpackDirectory = entry.unpackDirectory;
            info->SaveList = true;
            RequestList(info, &ResourcePatcher::OnBundleList);
            break;
        case PatchContent::AssetList:
            if (FileLength(KesResource::GetLocalUrl(entry.fileName, false))) break;
            Count(1);
            RequestList(info, &ResourcePatcher::OnAssetList);
            break;
        case PatchContent::Assets:
            Count(1);
            info->UnpackDirectory = entry.unpackDirectory;
            info->SaveList = true;
            RequestList(info, &ResourcePatcher::OnBundleList);
            break;
    }
}

Enumerator ResourcePatcher::Driver() {
    ResourceSettings* settings = ResourceSettings::Loaded();
    std::vector<EntryArgs> entries;
    packer_.reset();
    if (settings) {
        // At least 1, so that a zero or negative setting cannot leave the downloads without a
        // slot.
        maxQueuedHttpRequest_ = std::max(1, settings->MaxQueuedHttpRequest());
        needEnqueueHttpRequest_ = std::max(1, settings->NeedEnqueueHttpRequest());
        getTimeout_ = settings->GetTimeout();
        getTimeoutRetry_ = settings->GetTimeoutRetry();
        downloadTimeout_ = settings->DownloadTimeout();
        downloadTimeoutRetry_ = settings->DownloadTimeoutRetry();
        packer_ = settings->PackagePacker();
        for (auto& entry : settings->GetPatchSettings())
            entries.push_back({entry.ListFile(), entry.OutputRoot(), entry.GetPatchContent(), entry.UnPack(),
                               entry.UnpackDirectory(), entry.Compress(), entry.CheckList()});
    }
    const std::set<std::string> ownFiles = OwnFiles(settings);
    if (!packer_) packer_ = std::make_shared<PackagePacker>();
    // One round more than there are entries: with 3 entries, i runs from 0 to 3 and round 3 does
    // the sweep and the binaries. Without settings only that last round runs.
    for (size_t i = 0; i <= entries.size(); ++i) {
        if (aborted_) co_return;
        if (i < entries.size()) {
            Patch(entries[i]);
        } else {
            // Has to follow all entries, since a file is kept if any binaries list of the run
            // names it.
            SweepBinaryFolders(ownFiles);
            std::vector<PatchInfoPtr> queued;
            {
                std::lock_guard guard(patchCountLock_);
                queued.swap(concentratedPatches_);
                queuedBinariesSize_ = 0;
            }
            if (!queued.empty()) {
                SetPatchingName("Binaries");
                {
                    std::lock_guard guard(patchCountLock_);
                    // One unit and waiting_ are set before the thread exists; otherwise the loop
                    // below could see 0 of 0 and end the run before the stage had begun.
                    patchedCount_ = 0;
                    totalCount_ = 1;
                    waiting_ = true;
                }
                std::lock_guard guard(workersLock_);
                workers_.emplace_back([this, queued = std::move(queued)]() mutable { RunBinariesStage(std::move(queued)); });
            }
        }
        while (IsWaiting()) {
            if (aborted_) co_return;
            // The exchange consumes the request, so each one is reported once, and from the
            // driver's thread instead of the worker that raised it.
            if (needGetDownloadSize_.exchange(false) && onDownloadSize_) onDownloadSize_(downloadSize_);
            co_yield nullptr;
        }
        // No worker of this entry may outlive it, because the next Patch resets the counts those
        // workers report to.
        JoinWorkers();
        std::vector<std::pair<PatcherStatus, std::string>> errors;
        {
            std::lock_guard guard(patchCountLock_);
            // Copied so that the error handlers run without the lock. Any error ends the run here:
            // later entries are not requested and onPatchedHandler_ is not called.
            errors = errors_;
        }
        if (!errors.empty()) {
            for (const auto& [status, name] : errors)
                if (onError_) onError_(status, name);
            co_return;
        }
    }
    isPatching_ = false;
    if (onPatchedHandler_) onPatchedHandler_();
}

}  // namespace Kestrune::Resource
