#pragma once
// Stand-in of the storage plug-in: free space of the external or internal storage in megabytes.
#include <cstdint>
#include <filesystem>

namespace Engine {

class StorageSpace {
public:
    // Free megabytes (2^20 bytes, truncated) available to the process on the volume that holds
    // `path` (its nearest existing ancestor when it does not exist yet), at most INT32_MAX.
    // Throws DeviceBridgeError when the volume cannot be queried.
    static int32_t AvailableMegabytes(const std::filesystem::path& path);

    // The same for the configured external or internal storage folder.
    static int32_t AvailableMegabytes(bool isExternalStorage);

    // The folder standing for each storage; empty (the default) means the application's
    // persistent-data folder, or the working directory without a running engine.
    static void SetStoragePath(bool isExternalStorage, std::filesystem::path path);
    static std::filesystem::path StoragePath(bool isExternalStorage);
};

}  // namespace Engine
