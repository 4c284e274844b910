// Bundle entries (Packages and Assets): the diff against the local resource list, the size
// question and the download window.
#include <chrono>
#include <filesystem>
#include <thread>

#include "engine/log/debug.h"
#include "kestrune/network/http/kes_http.h"
#include "kestrune/resources/facade/kes_resource.h"
#include "kestrune/resources/patcher/bundle_plan.h"
#include "kestrune/resources/patcher/declared_size.h"
#include "kestrune/resources/patcher/download_window.h"
#include "kestrune/resources/patcher/file_check.h"
#include "kestrune/resources/patcher/resource_patcher.h"

namespace Kestrune::Resource {
namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Takes the downloaded list text, or nullptr when there is none, and turns it into downloads for a
// worker thread. Records are compared with the local list one by one: current bundles count as
// done at once, the others get a PatchInfo and a fresh local record. Each failure ends in Finish
// with a status and the entry's name, and no worker is started.
void ResourcePatcher::OnBundleList(const PatchInfoPtr& info, const std::string* text) {
    auto fail = [&](PatcherStatus status, const char* suffix, const std::exception* e) {
        Engine::Debug::LogError(info->Name + suffix);
        if (e) Engine::Debug::LogException(*e);
        Finish(std::pair{status, info->Name});
    };
    if (!text) return fail(PatcherStatus::ResourceListDownloadFail, " 下載失敗 !!", nullptr);
    const std::string_view body = ResourceFiles::StripBom(*text);
    if (body.find_first_not_of(" \t\r\n") == std::string_view::npos || body == "null")
        return fail(PatcherStatus::ResourceListParsingFail, " 解析失敗 !!", nullptr);
    auto local = std::make_shared<LocalResourceContainer>(info->Name, "");
    std::vector<PatchInfoPtr> downloads;
    try {
        const ResourceContainer remote = ParseResourceContainer(body);
        int64_t listSize = 0;
        // Adding up first rejects an overflowing list before counters or local files are touched.
        for (const auto& [key, record] : remote.ResourceInfos)
            if (!AddDeclaredSize(listSize, record.Size))
                throw ListFormatError("the declared sizes of the list add up past 64 bits");
        const std::string localText = KesResource::ReadLocalText(info->Name);
        // Without local text the empty container stays, so no record has a predecessor.
        if (!localText.empty()) *local = ParseLocalResourceContainer(localText);
        {
            std::lock_guard guard(patchCountLock_);
            // Every record is a unit of work: with 5 records of which 2 are current, the total
            // grows by 5, the patched count by 2, and 3 downloads remain.
            totalCount_ += static_cast<int32_t>(remote.ResourceInfos.size());
        }
        downloadSize_ = 0;
        downloadingSize_ = 0;
        int64_t size = 0;
        for (const auto& [key, record] : remote.ResourceInfos) {
            const auto found = local->ResourceInfos.find(key);
            const LocalBundleInfo* prev = found == local->ResourceInfos.end() ? nullptr : &found->second;
            const std::string localPath = KesResource::GetLocalUrl(record.Path, false);
            // The partial file's length goes into the plan because a download may resume from it.
            const BundlePlan plan = PlanBundle(prev, record, FileLength(PartialPath(localPath)));
            if (plan.current) {
                std::lock_guard guard(patchCountLock_);
                ++patchedCount_;
                continue;
            }
            std::error_code ec;
            if (plan.deleteFile) fs::remove(localPath, ec);
            if (plan.deletePartial) fs::remove(PartialPath(localPath), ec);
            auto download = std::make_shared<PatchInfo>();
            download->Name = key;
            download->Directory = info->Directory;
            download->UnpackDirectory = info->UnpackDirectory;
            download->LocalPath = localPath;
            download->RemotePath = KesResource::GetRemoteUrl(JoinPath(info->Directory, record.Path), true, false);
            // All downloads of the entry share one container and the lock that guards it.
            download->ContainerLock = &localContainerLock_;
            download->Container = local;
            download->BundleInfo = record;
            download->Unpack = info->Unpack;
            download->Decompress = info->Decompress;
            download->SaveList = info->SaveList;
            download->DownloadSize = plan.resumeFrom;
            download->FullSize = record.Size;
            local->ResourceInfos.insert_or_assign(key, LocalBundleInfo(record, false));
            downloads.push_back(std::move(download));
            size += plan.countedSize;
        }
        // Set only when the loop is through; ScheduleBundles waits for ContinuePatch only if it is
        // above 0.
        downloadSize_ = size;
    } catch (const std::exception& e) {
        return fail(PatcherStatus::ResourceListDownloadFail, " 下載失敗 !!", &e);
    }
    std::lock_guard guard(workersLock_);
    workers_.emplace_back([this, info, local, downloads = std::move(downloads)]() mutable {
        ScheduleBundles(std::move(info), std::move(local), std::move(downloads));
    });
}

// Parks the worker until ContinuePatch clears the flag or an abort comes; false means aborted.
// needGetDownloadSize_ is raised under the same lock.
bool ResourcePatcher::WaitWhileSuspended() {
    std::unique_lock guard(suspendLock_);
    suspended_ = true;
    needGetDownloadSize_ = true;
    // Woken by ContinuePatch; the time-out bounds how late an abort is seen.
    while (suspended_ && !aborted_) resumed_.wait_for(guard, 10ms);
    return !aborted_;
}

void ResourcePatcher::ContinuePatch() {
    {
        // Clearing the flag under the lock keeps the waiter from missing the change between its
        // test and its wait.
        std::lock_guard guard(suspendLock_);
        suspended_ = false;
    }
    resumed_.notify_all();
}

// Runs on the worker: waits for consent if there is something to download, flushes the local list,
// then starts downloads in batches. The first batch has up to maxQueuedHttpRequest_ entries, each
// later one at most as many as the last window step reported finished. An abort returns without
// calling Finish.
void ResourcePatcher::ScheduleBundles(PatchInfoPtr info, std::shared_ptr<LocalResourceContainer> local,
                                      std::vector<PatchInfoPtr> downloads) {
    if (downloadSize_ > 0 && !WaitWhileSuspended()) return;
    try {
        {
            std::lock_guard guard(localContainerLock_);
            // The list, with the new records in it, is flushed before the first download starts.
            listWriter_.MarkDirty(local);
        }
        listWriter_.Flush();
    } catch (const std::exception& e) {
        Engine::Debug::LogError(info->Name + " 下載失敗 !!");
        Engine::Debug::LogException(e);
        {
            std::lock_guard guard(patchCountLock_);
            // the downloads are never issued: finish their units with the entry's error
            patchedCount_ += static_cast<int32_t>(downloads.size());
        }
        Finish(std::pair{PatcherStatus::ResourceListDownloadFail, info->Name});
        return;
    }
    const int total = static_cast<int>(downloads.size());
    int window = maxQueuedHttpRequest_;
    int baseline = patchedCount_;
    int next = 0;
    while (next < total) {
        int end = 0;
        {
            std::lock_guard guard(localContainerLock_);
            // With 10 downloads and a window of 4, the first batch ends at 4; if the step then
            // reports 2 finished, the next covers indexes 4 and 5.
            end = std::min(total, next + window);
            // OnAbort sets the flag under this lock, so during a batch it changes only when a start
            // leads to an abort on this very thread: each start is checked again.
            for (int i = next; i < end && !aborted_; ++i) {
                const PatchInfoPtr& download = downloads[static_cast<size_t>(i)];
                auto state = StartDownload(download);
                if (!state || download->Reported) continue;
                // The start itself led to an abort; this state is not in downloadingInfos_ yet, so
                // it is closed here.
                if (aborted_) {
                    state->CloseState();
                    break;
                }
                download->HttpState = std::move(state);
                downloadingInfos_[download->Name] = download;
            }
        }
        // The fewest finished units that move the window (the step grows with them).
        int32_t wakeAfter = 0;
        // Tries rising counts against the same rule as the wait below, so the wake-up count agrees
        // with the step; the search ends at maxQueuedHttpRequest_ at the latest.
        while (wakeAfter < maxQueuedHttpRequest_ &&
               !EvaluateWindow(maxQueuedHttpRequest_, needEnqueueHttpRequest_, wakeAfter, end, total).proceed)
            ++wakeAfter;
        WindowStep step;
        for (;;) {
            {
                // Woken once that many units finished; the time-out bounds how late an abort is seen.
                std::unique_lock guard(patchCountLock_);
                windowWakeAt_ = baseline + wakeAfter;
                unitFinished_.wait_for(guard, 10ms, [&] {
                    step = EvaluateWindow(maxQueuedHttpRequest_, needEnqueueHttpRequest_, patchedCount_ - baseline,
                                          end, total);
                    return step.proceed || aborted_;
                });
                windowWakeAt_ = 0;
                // Taken under the same lock as the step, so a unit finishing right afterwards
                // counts towards the next window.
                if (step.proceed) baseline = patchedCount_;
            }
            if (aborted_) {
                Engine::Debug::Log("中止下載");
                return;
            }
            if (step.proceed) break;
        }
        window = step.finished;
        next = end;
    }
    // Reached once the window has also moved past the last batch, or at once when there is nothing
    // to download.
    Finish();
    Engine::Debug::Log("全部下載排程完畢");
}

}  // namespace Kestrune::Resource
