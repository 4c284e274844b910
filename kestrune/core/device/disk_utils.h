#pragma once
// DiskUtils: free storage space as the storage plug-in reports it.
#include <cstdint>

namespace Kestrune {

class DiskUtils {
public:
    // Free megabytes of the external (true) or internal (false) storage. Throws
    // Engine::DeviceBridgeError when the storage cannot be queried.
    static int32_t CheckAvailableSpace(bool isExternalStorage);
};

}  // namespace Kestrune
