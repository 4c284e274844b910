/*
 * Checks and carries out the storage operations behind a CPU-side compute buffer. A live buffer
 * has at least one byte, so empty storage doubles as the mark of a released one, and the access
 * checks rely on that. The append counter is separate from the storage and may run past the
 * capacity; counterValue clamps it on reading.
 */
#include "engine/render/compute_buffer.h"

#include <algorithm>

namespace Engine {

ComputeBuffer::ComputeBuffer(int count, int stride, ComputeBufferType type)
    : count_(count), stride_(stride), type_(type) {
    if (count < 1 || stride < 1)
        throw std::invalid_argument("ComputeBuffer: " + std::to_string(count) + " elements of " +
                                    std::to_string(stride) + " bytes (both must be at least 1)");
    // Both factors are widened first, since their product can exceed int. The resize also
    // zero-fills the new storage.
    bytes_.resize(static_cast<size_t>(count) * static_cast<size_t>(stride));
}

void ComputeBuffer::Release() {
    bytes_.clear();
    // clear alone would keep the allocation; count and stride still report the old shape
    // afterwards.
    bytes_.shrink_to_fit();
    counter_.store(0, std::memory_order_relaxed);
}

void ComputeBuffer::CheckLive(const char* what) const {
    if (bytes_.empty())
        throw std::logic_error(std::string("ComputeBuffer.") + what + ": the buffer was released");
}

void ComputeBuffer::CheckView(size_t size) const {
    CheckLive("As");
    // A stride of 20 accepts 4-byte elements, giving five per buffer element, but refuses 8-byte
    // ones.
    if (size == 0 || (size != static_cast<size_t>(stride_) && static_cast<size_t>(stride_) % size != 0))
        throw std::invalid_argument("ComputeBuffer: elements of " + std::to_string(size) +
                                    " bytes do not fit the stride " + std::to_string(stride_));
}

void ComputeBuffer::CheckCopy(const char* what, size_t elementSize, size_t arraySize, int arrayStart,
                              int bufferStart, int count) const {
    CheckLive(what);
    if (elementSize != static_cast<size_t>(stride_) && static_cast<size_t>(stride_) % elementSize != 0)
        throw std::invalid_argument(std::string("ComputeBuffer.") + what + ": elements of " +
                                    std::to_string(elementSize) + " bytes for a stride of " +
                                    std::to_string(stride_));
    // Capacity is counted in the caller's element size, not in strides: one 20-byte element is 5
    // units of 4 bytes.
    const auto units = static_cast<int64_t>(bytes_.size() / elementSize);
    // Negative values are refused first, so the casts and sums after them work on non-negative
    // numbers.
    if (arrayStart < 0 || bufferStart < 0 || count < 0 ||
        static_cast<size_t>(arrayStart) + count > arraySize ||
        bufferStart + static_cast<int64_t>(count) > units)
        throw std::out_of_range(std::string("ComputeBuffer.") + what + ": " + std::to_string(count) +
                                " elements from array index " + std::to_string(arrayStart) + " (of " +
                                std::to_string(arraySize) + ") and buffer element " +
                                std::to_string(bufferStart) + " (of " + std::to_string(units) + ")");
}

void ComputeBuffer::AppendRange(std::span<const uint32_t> values) {
    if (values.empty()) return;
    const auto n = static_cast<uint32_t>(values.size());
    // One atomic add reserves a contiguous block, so concurrent appends get separate ranges. The
    // relaxed order does not publish the written elements; readers need their own synchronisation
    // with the writers.
    const uint32_t at = counter_.fetch_add(n, std::memory_order_relaxed);
    if (stride_ != 4 || at >= static_cast<uint32_t>(count_)) return;
    // With capacity 10 and the counter at 8, appending 4 values writes 2 and leaves the counter at
    // 12, which counterValue reports as 10.
    const uint32_t fit = std::min<uint32_t>(n, count_ - at);
    std::memcpy(bytes_.data() + static_cast<size_t>(at) * 4, values.data(), static_cast<size_t>(fit) * 4);
}

void ComputeBuffer::CopyCount(const ComputeBuffer& source, ComputeBuffer& dest, int destOffset) {
    // The four bytes must fit entirely: a 20-byte destination accepts offsets 0, 4, 8, 12 and 16.
    if (!dest.IsValid() || destOffset < 0 || destOffset % 4 != 0 ||
        static_cast<size_t>(destOffset) + 4 > dest.bytes_.size())
        throw std::invalid_argument("ComputeBuffer.CopyCount: byte offset " + std::to_string(destOffset) +
                                    " is not a 4-aligned place inside the destination");
    const uint32_t value = source.counterValue();
    std::memcpy(dest.bytes_.data() + destOffset, &value, 4);
}

}  // namespace Engine
