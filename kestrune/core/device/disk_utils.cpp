/*
 * Forwards the free-space query to the engine and returns its megabyte count unchanged.
 */
#include "kestrune/core/device/disk_utils.h"

#include "engine/device/storage_space.h"

namespace Kestrune {

int32_t DiskUtils::CheckAvailableSpace(bool isExternalStorage) {
    return Engine::StorageSpace::AvailableMegabytes(isExternalStorage);
}

}  // namespace Kestrune
