#pragma once
// The segmented write buffer in which outgoing frames are assembled before they are copied into
// the transport's output in one piece. Segments come from the shared byte-array pool; one idle
// writer is cached per thread, so steady encoding allocates nothing.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "kestrune/network/async/buffer_writer.h"
#include "kestrune/network/async/byte_array_pool.h"

namespace Tidewire::Internal {

class MemoryBufferWriter final : public Kestrune::Network::Async::IBufferWriter {
public:
    static constexpr std::size_t DefaultMinimumSegmentSize = 4096;

    explicit MemoryBufferWriter(std::size_t minimumSegmentSize = DefaultMinimumSegmentSize)
        : minimumSegmentSize_(minimumSegmentSize) {}

    // The calling thread's cached writer (taken out of the cache), or a new one.
    static std::unique_ptr<MemoryBufferWriter> Get();
    // Resets the writer and caches it for the calling thread.
    static void Return(std::unique_ptr<MemoryBufferWriter> writer);

    std::span<std::uint8_t> GetSpan(std::size_t sizeHint = 0) override;
    void Advance(std::size_t count) override;
    void WriteByte(std::uint8_t value);
    // Copies `count` bytes of `data` from `offset`; throws ArgumentOutOfRangeError outside it.
    void Write(std::span<const std::uint8_t> data, std::size_t offset, std::size_t count);
    using IBufferWriter::Write;

    std::size_t Length() const noexcept { return bytesWritten_; }
    std::size_t SegmentCount() const noexcept { return completedSegments_.size() + (currentSegment_ ? 1 : 0); }
    // Writes every used byte, in order, to `destination`.
    void CopyTo(Kestrune::Network::Async::IBufferWriter& destination) const;
    // Gives every segment back to the pool.
    void Reset();

private:
    struct CompletedBuffer {
        Kestrune::Network::Async::PooledArray Buffer;
        std::size_t Length = 0;
    };

    void EnsureCapacity(std::size_t sizeHint);
    void AddSegment(std::size_t sizeHint);

    std::size_t minimumSegmentSize_;
    std::size_t bytesWritten_ = 0;
    std::vector<CompletedBuffer> completedSegments_;
    Kestrune::Network::Async::PooledArray currentSegment_;
    std::size_t position_ = 0;
};

}  // namespace Tidewire::Internal
