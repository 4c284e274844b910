#pragma once
// Memory figures of the process: what it has reserved (virtual size) and what is in use
// (resident size), in bytes. 0 when the system does not report them.
#include <cstdint>

namespace Engine {

class ProcessMemory {
public:
    static int64_t ReservedBytes();
    static int64_t UsedBytes();
};

}  // namespace Engine
