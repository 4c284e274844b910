// File downloads: start, progress, verification, processing and recording; the binaries stage.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "engine/log/debug.h"
#include "kestrune/core/compress/kes_compress.h"
#include "kestrune/network/http/kes_http.h"
#include "kestrune/resources/facade/kes_resource.h"
#include "kestrune/resources/patcher/file_check.h"
#include "kestrune/resources/patcher/resource_patcher.h"

namespace Kestrune::Resource {
namespace fs = std::filesystem;
namespace {

// Renames into one folder queue for its lock in the kernel, where a waiter spins while the holder
// runs: finished downloads of the same folder, processed on several workers at once, burnt a tenth
// of the patch's CPU there. They take turns here instead, asleep while they wait.
std::mutex gRenameLock;

void CreateEmptyFile(const std::string& path) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file) throw std::runtime_error("cannot create " + path);
}

}  // namespace

std::shared_ptr<Network::Http::SaveRequestState> ResourcePatcher::StartDownload(const PatchInfoPtr& info) {
    const std::string partial = PartialPath(info->LocalPath);
    std::error_code ec;
    // Only a known partial download resumes. Looked up first: an unlink, even of a missing file,
    // waits for the folder's lock, which the downloads being created and renamed there hold.
    if (info->DownloadSize == 0 && FileLength(partial)) fs::remove(partial, ec);
    fs::create_directories(fs::path(partial).parent_path(), ec);
    std::weak_ptr<ResourcePatcher> weak = weak_from_this();
    return Network::Http::KesHttp::Save(
        info->RemotePath, partial,
        [weak, info](std::exception_ptr failure, const std::any&) {
            if (const auto self = weak.lock()) self->OnDownloaded(info, failure);
        },
        {},
        [weak, info](int64_t fileSize, int64_t totalSize, const std::any&) {
            if (const auto self = weak.lock()) self->OnProgress(info, fileSize, totalSize);
        },
        downloadTimeout_, downloadTimeoutRetry_,
        info->BundleInfo ? Network::Http::OnChunkDelegate([info](int64_t offset, const char* data, size_t size) {
            info->Crc.Add(offset, reinterpret_cast<const uint8_t*>(data), size);
        })
                         : Network::Http::OnChunkDelegate());
}

void ResourcePatcher::OnProgress(const PatchInfoPtr& info, int64_t fileSize, int64_t totalSize) {
    const int64_t increase = fileSize - info->DownloadSize;
    info->DownloadSize = fileSize;  // FullSize stays the list's: the file is checked against it
    downloadingSize_.fetch_add(increase);  // from every client thread, per chunk: no lock
}

void ResourcePatcher::DropInFlight(const PatchInfoPtr& info) {
    // The state holds the callbacks, which hold the info: release it to end the cycle.
    if (!info->BundleInfo) {
        std::lock_guard guard(patchCountLock_);
        info->Reported = true;
        info->HttpState.reset();
        return;
    }
    std::lock_guard guard(localContainerLock_);
    info->Reported = true;
    info->HttpState.reset();
    const auto found = downloadingInfos_.find(info->Name);
    if (found != downloadingInfos_.end() && found->second == info) downloadingInfos_.erase(found);
}

void ResourcePatcher::OnDownloaded(const PatchInfoPtr& info, std::exception_ptr failure) {
    const std::string partial = PartialPath(info->LocalPath);
    if (!failure) {
        try {
            // The downloader makes no file for an empty body: an expected 0 bytes is an empty file.
            const int64_t expected = info->BundleInfo ? info->BundleInfo->Size : info->FullSize;
            if (expected == 0 && !FileLength(partial)) CreateEmptyFile(partial);
            if (info->BundleInfo) VerifyBundleFile(partial, info->BundleInfo->Size, info->BundleInfo->Hash, &info->Crc);
            else VerifyBinaryFile(partial, info->FullSize > 0 ? info->FullSize : -1, info->MD5);
        } catch (...) {
            failure = std::current_exception();
            std::error_code ec;
            fs::remove(partial, ec);  // a wrong file is never resumed
        }
    }
    if (failure) {
        Engine::Debug::LogError("資源更新失敗 !! " + info->Name);
        Engine::Debug::LogException(failure);
        DropInFlight(info);
        Finish(std::pair{PatcherStatus::ResourceDownloadFailed, info->Name});
        return;
    }
    try {
        Process(info);
    } catch (const std::exception& e) {
        Engine::Debug::LogError("資源處理失敗 !! " + info->Name);
        Engine::Debug::LogException(e);
        DropInFlight(info);
        Finish(std::pair{PatcherStatus::ResourceProcessingFailed, info->Name});
        return;
    }
    DropInFlight(info);
    Finish();
}

void ResourcePatcher::Process(const PatchInfoPtr& info) {
    const std::string partial = PartialPath(info->LocalPath);
    if (info->Unpack) {
        const std::string unpackDirectory = info->UnpackDirectory;
        packer_->Unpack(
            partial,
            [&](const std::string& path, bool destination) {
                return destination ? KesResource::GetLocalUrl(JoinPath(unpackDirectory, path), false) : path;
            },
            info->Decompress, true);
    } else if (info->Decompress) {
        Compression::KesCompress::Decompress(partial, info->LocalPath);
        fs::remove(partial);
    } else {
        std::lock_guard guard(gRenameLock);
        fs::rename(partial, info->LocalPath);
    }
    if (!info->SaveList || !info->Container) return;
    {
        std::lock_guard guard(*info->ContainerLock);
        info->Container->ResourceInfos.insert_or_assign(info->Name, LocalBundleInfo(*info->BundleInfo, true));
        const auto found = downloadingInfos_.find(info->Name);
        if (found != downloadingInfos_.end() && found->second == info) downloadingInfos_.erase(found);
        listWriter_.MarkDirty(info->Container);
    }
    if (patchedCount_ + 1 >= totalCount_) listWriter_.Hurry();  // the last file: nothing joins its write
    listWriter_.Flush();
}

void ResourcePatcher::RunBinariesStage(std::vector<PatchInfoPtr> queued) {
    int64_t size = 0;
    for (const auto& info : queued) size += info->FullSize;
    {
        std::lock_guard guard(patchCountLock_);
        totalCount_ += static_cast<int32_t>(queued.size());
        binariesInFlight_.clear();
    }
    downloadSize_ = 0;
    downloadingSize_ = 0;
    downloadSize_ = size;
    if (!WaitWhileSuspended()) return;
    for (const auto& info : queued) {
        if (aborted_) return;
        auto state = StartDownload(info);
        std::lock_guard guard(patchCountLock_);
        if (!state || info->Reported) continue;
        if (aborted_) {  // OnAbort ran during the start; it sets the flag under this lock
            state->CloseState();
            return;
        }
        info->HttpState = std::move(state);
        binariesInFlight_.push_back(info);
    }
    Finish();
}

}  // namespace Kestrune::Resource
