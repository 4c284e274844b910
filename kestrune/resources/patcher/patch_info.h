#pragma once
// One list request or one file download of the patcher.
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "kestrune/resources/lists/bundle_info.h"
#include "kestrune/resources/lists/resource_container.h"
#include "kestrune/resources/patcher/file_check.h"

namespace Kestrune::Network::Http {
class SaveRequestState;
}

namespace Kestrune::Resource {

struct PatchInfo {
    std::string Name;
    std::string Directory;
    std::string LocalPath;
    std::string RemotePath;
    std::recursive_mutex* ContainerLock = nullptr;
    std::shared_ptr<LocalResourceContainer> Container;
    std::optional<Resource::BundleInfo> BundleInfo;
    std::string MD5;  // expected digest of a queued binaries file
    bool Unpack = false;
    std::string UnpackDirectory;
    bool Decompress = false;
    bool SaveList = false;
    std::shared_ptr<Network::Http::SaveRequestState> HttpState;  // released once the download reported
    bool Reported = false;  // under the lock that guards HttpState
    int64_t DownloadSize = 0;
    StreamCrc Crc;  // of a bundle's download, fed on the client thread, read once it reported
    int64_t FullSize = 0;  // the size the list declares (0 for a binaries line whose size does not read)
};

using PatchInfoPtr = std::shared_ptr<PatchInfo>;

// `folder` + "/" + `path` (no second separator after a folder ending in "/" or "\\").
inline std::string JoinPath(const std::string& folder, const std::string& path) {
    if (folder.empty()) return path;
    const char last = folder.back();
    return last == '/' || last == '\\' ? folder + path : folder + "/" + path;
}

// A download is written beside its target and moved there only once it is verified.
inline std::string PartialPath(const std::string& localPath) { return localPath + ".part"; }

}  // namespace Kestrune::Resource
