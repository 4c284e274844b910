#include "engine/device/process_memory.h"

#include <unistd.h>

#include <fstream>

namespace Engine {
namespace {

// Field `index` (0: total program size, 1: resident set) of /proc/self/statm, in bytes.
int64_t StatmBytes(int index) {
    std::ifstream in("/proc/self/statm");
    int64_t pages[2] = {0, 0};
    if (!(in >> pages[0] >> pages[1])) return 0;
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    return pages[index] * (pageSize > 0 ? pageSize : 4096);
}

}  // namespace

int64_t ProcessMemory::ReservedBytes() { return StatmBytes(0); }
int64_t ProcessMemory::UsedBytes() { return StatmBytes(1); }

}  // namespace Engine
