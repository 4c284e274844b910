/*
 * Finds the free megabytes behind a path or a configured storage folder. The path is walked up to
 * a folder that exists, and that folder's volume is queried. The configured folder is looked up on
 * each call, so SetStoragePath affects later queries.
 */
#include "engine/device/storage_space.h"

#include <sys/statvfs.h>

#include <cerrno>
#include <cstring>
#include <limits>
#include <string>
#include <system_error>

#include "engine/core/application.h"
#include "engine/core/runtime.h"
#include "engine/device/device_error.h"

namespace Engine {
namespace {

std::filesystem::path& configured(bool external) {
    static std::filesystem::path paths[2];
    return paths[external ? 1 : 0];
}

// The path itself or its nearest ancestor that exists.
std::filesystem::path ExistingAncestor(std::filesystem::path path) {
    std::error_code ec;
    if (path.empty()) path = ".";
    path = std::filesystem::absolute(path, ec);
    // The root is its own parent, which ends the walk. With only /data present, /data/a/b gives
    // /data.
    while (!std::filesystem::exists(path, ec) && path.has_parent_path() && path != path.parent_path())
        path = path.parent_path();
    return path;
}

}  // namespace

int32_t StorageSpace::AvailableMegabytes(const std::filesystem::path& path) {
    const std::filesystem::path target = ExistingAncestor(path);
    struct statvfs info {};
    if (::statvfs(target.c_str(), &info) != 0) {
        // Saved first, because building the message may change errno.
        const int error = errno;
        throw DeviceBridgeError("cannot read the free space of \"" + target.string() + "\": " + std::strerror(error));
    }
    // Blocks open to unprivileged processes, times the unit they are counted in: 1,000,000 blocks
    // of 4096 bytes are 4,096,000,000 bytes, or 3906 megabytes after truncation.
    const unsigned long long bytes =
        static_cast<unsigned long long>(info.f_bavail) * static_cast<unsigned long long>(info.f_frsize);
    const unsigned long long megabytes = bytes / (1024ull * 1024ull);
    constexpr auto kMax = static_cast<unsigned long long>(std::numeric_limits<int32_t>::max());
    return static_cast<int32_t>(megabytes > kMax ? kMax : megabytes);
}

int32_t StorageSpace::AvailableMegabytes(bool isExternalStorage) {
    return AvailableMegabytes(StoragePath(isExternalStorage));
}

void StorageSpace::SetStoragePath(bool isExternalStorage, std::filesystem::path path) {
    configured(isExternalStorage) = std::move(path);
}

std::filesystem::path StorageSpace::StoragePath(bool isExternalStorage) {
    const std::filesystem::path& path = configured(isExternalStorage);
    // An empty path means unset, so setting one restores the default.
    if (!path.empty()) return path;
    if (Runtime::TryCurrent()) return Application::persistentDataPath();
    return std::filesystem::current_path();
}

}  // namespace Engine
