// The handlers of lists files, binaries lists and asset lists, and the stale-file sweep.
#include <algorithm>
#include <cctype>
#include <filesystem>

#include "engine/log/debug.h"
#include "kestrune/resources/facade/kes_resource.h"
#include "kestrune/resources/lists/text_lists.h"
#include "kestrune/resources/patcher/declared_size.h"
#include "kestrune/resources/patcher/file_check.h"
#include "kestrune/resources/patcher/resource_patcher.h"
#include "kestrune/resources/settings/resource_settings.h"

namespace Kestrune::Resource {
namespace fs = std::filesystem;
namespace {

constexpr const char* kSoundSettingsFile = "Settings.txt";  // saved by start-up in the persistent root

// The unsigned char parameter keeps bytes above 127, as in UTF-8 names, from reaching tolower as
// negative values, which would be undefined.
std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// How the sweep compares a file's path: normalised and lower-cased, as list names are.
std::string SweepKey(const fs::path& path) {
    return Lower(path.lexically_normal().string());
}

}  // namespace

// Turns each name in the lists file into a request of its own, answered by OnBinariesList.
void ResourcePatcher::OnListsFile(const PatchInfoPtr& info, const std::string* text) {
    if (!text) {
        Engine::Debug::LogError("無法取得二進位檔清單 !! " + info->Name);
        Finish(std::pair{PatcherStatus::ResourceListDownloadFail, info->Name});
        return;
    }
    for (const auto& line : ParseListsFile(*text)) {
        auto list = std::make_shared<PatchInfo>();
        list->Name = line;
        list->Directory = info->Directory;
        try {
            list->RemotePath = KesResource::GetRemoteUrl(JoinPath(info->Directory, line), true, false);
        } catch (const std::exception& e) {
            Engine::Debug::LogError("無法取得資源清單 !! " + line);
            Engine::Debug::LogException(e);
            // A name without a usable URL is passed over before it is counted, and the remaining
            // lists are still requested.
            continue;
        }
        // Counted before the request goes out, because its handler ends in Finish and may run on
        // another thread.
        Count(1);
        RequestList(list, &ResourcePatcher::OnBinariesList);
    }
    Finish();
}

// Compares the files a list names with those on disk and queues the ones that differ or are
// missing. Kept names and downloads are gathered in locals and published together at the end, so a
// list that throws halfway contributes neither.
void ResourcePatcher::OnBinariesList(const PatchInfoPtr& info, const std::string* text) {
    auto fail = [&](const std::exception* e) {
        Engine::Debug::LogError("無法取得資源清單 !! " + info->Name);
        if (e) Engine::Debug::LogException(*e);
        {
            std::lock_guard guard(patchCountLock_);
            // Set before Finish, so that a sweep following it sees the failure and deletes
            // nothing.
            binariesListFailed_ = true;
        }
        Finish(std::pair{PatcherStatus::FileServerConnectionError, info->Name});
    };
    if (!text) return fail(nullptr);
    try {
        const auto lines = ParseBinariesList(*text);
        // The list is summed on its own first and then added as one number, so a negative size or
        // an overflow leaves queuedBinariesSize_ as it was.
        int64_t size = 0;
        for (const auto& line : lines)
            if (!AddDeclaredSize(size, line.Size))
                throw ListFormatError("the declared sizes of the list add up past 64 bits");
        {
            std::lock_guard guard(patchCountLock_);
            if (!AddDeclaredSize(queuedBinariesSize_, size))
                throw ListFormatError("the declared sizes of the binaries lists add up past 64 bits");
        }
        std::map<std::string, std::set<std::string>> keep;
        std::vector<PatchInfoPtr> queued;
        for (const auto& line : lines) {
            const std::string local = KesResource::GetLocalUrl(line.Path, false);
            const fs::path path(local);
            fs::create_directories(path.parent_path());
            // Recorded before the file is checked, so current files and those still to be
            // downloaded both survive the sweep. The folder keeps its case because the sweep opens
            // it as a path; only the file name is lower-cased for comparison.
            keep[path.parent_path().lexically_normal().string()].insert(Lower(path.filename().string()));
            if (FileLength(local)) {
                // Matching content needs no download, whatever size the list declares.
                if (FileMD5(local) == line.MD5) continue;
                fs::remove(path);
            }
            auto file = std::make_shared<PatchInfo>();
            file->Name = path.filename().string();
            file->Directory = info->Directory;
            file->RemotePath = KesResource::GetRemoteUrl(JoinPath(info->Directory, line.Path), true, false);
            file->LocalPath = local;
            file->FullSize = line.Size;
            file->MD5 = line.MD5;
            queued.push_back(std::move(file));
        }
        // This guard ends with the try block, so Finish runs without the lock. The error path
        // needs the same: `fail` takes patchCountLock_ itself, after unwinding has released it.
        std::lock_guard guard(patchCountLock_);
        for (auto& [folder, names] : keep) binaryKeepSets_[folder].insert(names.begin(), names.end());
        concentratedPatches_.insert(concentratedPatches_.end(), queued.begin(), queued.end());
    } catch (const std::exception& e) {
        return fail(&e);
    }
    Finish();
}

// Collects the files the sweep must spare although no binaries list has to name them. Without
// settings the set is empty and protects nothing.
std::set<std::string> ResourcePatcher::OwnFiles(ResourceSettings* settings) {
    std::set<std::string> files;
    if (!settings) return files;
    for (auto& entry : settings->GetPatchSettings()) {
        files.insert(SweepKey(KesResource::GetLocalUrl(entry.ListFile(), false)));
        if (const auto checkList = entry.CheckList())
            files.insert(SweepKey(KesResource::GetLocalUrl(*checkList, false)));
    }
    files.insert(SweepKey(ResourceFiles::GetPersistentUrl(settings->CDNSelectFile())));
    files.insert(SweepKey(ResourceFiles::GetPersistentUrl(kSoundSettingsFile)));
    return files;
}

// Deletes files that no list names, but only directly inside folders some list mentioned;
// subfolders are not entered.
void ResourcePatcher::SweepBinaryFolders(const std::set<std::string>& ownFiles) {
    std::map<std::string, std::set<std::string>> keep;
    {
        std::lock_guard guard(patchCountLock_);
        if (binariesListFailed_) return;  // a list that did not arrive would lose its current files
        // Taking the whole map leaves an empty one for the next round of lists, and lets the slow
        // folder work run without the lock.
        keep.swap(binaryKeepSets_);
    }
    for (const auto& [folder, names] : keep) {
        std::error_code ec;
        if (!fs::is_directory(folder, ec)) continue;
        for (const auto& item : fs::directory_iterator(folder, ec)) {
            if (!item.is_regular_file(ec)) continue;
            const std::string name = item.path().filename().string();
            // With "data.bin" in the keep set, a file stored as "Data.BIN" stays. Names ending in
            // ".part" are passed over too, since they may be unfinished downloads.
            if (names.count(Lower(name)) || name.ends_with(".part") || ownFiles.count(SweepKey(item.path())))
                continue;
            // The error code makes a file that cannot be removed stay behind without ending the
            // sweep.
            fs::remove(item.path(), ec);
        }
    }
}

// Rebuilds the local list from the files actually on disk, measured against the remote list; it
// queues no downloads.
void ResourcePatcher::OnAssetList(const PatchInfoPtr& info, const std::string* text) {
    if (!text) {
        Engine::Debug::LogError(info->Name + " 下載失敗 !!");
        Finish(std::pair{PatcherStatus::ResourceListDownloadFail, info->Name});
        return;
    }
    const std::string_view body = ResourceFiles::StripBom(*text);
    // An empty or "null" body is reported as a parsing failure here; whatever throws further down
    // is reported as a download failure.
    if (body.find_first_not_of(" \t\r\n") == std::string_view::npos || body == "null") {
        Engine::Debug::LogError(info->Name + " 解析失敗 !!");
        Finish(std::pair{PatcherStatus::ResourceListParsingFail, info->Name});
        return;
    }
    try {
        const ResourceContainer remote = ParseResourceContainer(body);
        LocalResourceContainer local(info->Name, "");
        for (const auto& [key, record] : remote.ResourceInfos) {
            const std::string path = KesResource::GetLocalUrl(record.Path, false);
            LocalBundleInfo entry(record, false);
            // The remote hash must not be carried over: a record whose file is absent is still
            // written, with no hash and not completed.
            entry.Hash.clear();
            if (const auto length = FileLength(path)) {
                // Completed says only that the length matches, while the hash is that of the real
                // bytes. A file of the right length but other content thus gets a differing hash,
                // which PlanBundle answers with deleteFile.
                entry.Completed = record.Size == *length;
                entry.Hash = FileCrcText(path);
            }
            local.ResourceInfos.emplace(key, std::move(entry));
        }
        // Taken only now, so that other users of the lock do not wait while all the files are
        // read.
        std::lock_guard guard(localContainerLock_);
        KesResource::WriteLocalText(local.Name, ResourceFiles::StripBom(WriteLocalResourceContainer(local)));
    } catch (const std::exception& e) {
        Engine::Debug::LogError(info->Name + " 下載失敗 !!");
        Engine::Debug::LogException(e);
        Finish(std::pair{PatcherStatus::ResourceListDownloadFail, info->Name});
        return;
    }
    Finish();
}

}  // namespace Kestrune::Resource
