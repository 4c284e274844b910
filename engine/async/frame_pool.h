#pragma once
// Memory of coroutine frames (routines, enumerators): each starts on a cache line, so a small
// routine's suspended state (its resume point, the promise, a few locals) is one line for the
// driver to touch. Frames of up to four lines come from slabs of their size class, side by side,
// so routines started together are walked in address order; freed slots are reused and slabs kept
// for the process (they never return to the heap). Larger frames take the heap. Any thread.
#include <cstddef>

namespace Engine {

void* AllocateFrame(std::size_t size);
void FreeFrame(void* frame, std::size_t size) noexcept;

}  // namespace Engine
