/*
 * Collects written bytes in pooled segments and hands them on in order. Write, WriteByte and
 * GetSpan with Advance fill the current segment from position_; when its room is too small,
 * AddSegment sets it aside with its used length and rents another. CopyTo replays the segments
 * into a destination, and Reset empties the writer for another round. Get and Return pass one idle
 * writer through a thread-local slot.
 */
#include "kestrune/network/async/memory_buffer_writer.h"

#include <algorithm>

#include "kestrune/network/async/errors.h"

namespace Tidewire::Internal {

namespace {
thread_local std::unique_ptr<MemoryBufferWriter> cachedInstance;
}

std::unique_ptr<MemoryBufferWriter> MemoryBufferWriter::Get() {
    // Moving out leaves the slot null, so a nested Get on the same thread makes a second writer
    // instead of sharing this one.
    if (cachedInstance) return std::move(cachedInstance);
    return std::make_unique<MemoryBufferWriter>();
}

void MemoryBufferWriter::Return(std::unique_ptr<MemoryBufferWriter> writer) {
    if (!writer) return;
    writer->Reset();
    cachedInstance = std::move(writer);
}

void MemoryBufferWriter::EnsureCapacity(std::size_t sizeHint) {
    std::size_t room = currentSegment_ ? currentSegment_.size() - position_ : 0;
    // A hint of 0 accepts any free byte. With 96 bytes left, a hint of 200 starts another segment;
    // the 96 stay unused, and the recorded length keeps them out of CopyTo.
    if ((sizeHint == 0 && room > 0) || (sizeHint > 0 && room >= sizeHint)) return;
    AddSegment(sizeHint);
}

void MemoryBufferWriter::AddSegment(std::size_t sizeHint) {
    if (currentSegment_) {
        if (completedSegments_.capacity() == 0) completedSegments_.reserve(8);
        completedSegments_.push_back({std::move(currentSegment_), position_});
    }
    currentSegment_ = Kestrune::Network::Async::ByteArrayPool::Shared().Rent(std::max(minimumSegmentSize_, sizeHint));
    position_ = 0;
}

std::span<std::uint8_t> MemoryBufferWriter::GetSpan(std::size_t sizeHint) {
    EnsureCapacity(sizeHint);
    return currentSegment_.span().subspan(position_);
}

void MemoryBufferWriter::Advance(std::size_t count) {
    position_ += count;
    bytesWritten_ += count;
}

void MemoryBufferWriter::WriteByte(std::uint8_t value) {
    if (!currentSegment_ || position_ == currentSegment_.size()) AddSegment(0);
    currentSegment_.data()[position_] = value;
    Advance(1);
}

void MemoryBufferWriter::Write(std::span<const std::uint8_t> data, std::size_t offset, std::size_t count) {
    // Testing offset first keeps the subtraction from wrapping, and no sum is formed that could
    // overflow.
    if (offset > data.size() || count > data.size() - offset)
        throw Kestrune::Network::ArgumentOutOfRangeError("MemoryBufferWriter::Write: offset and count lie outside the array");
    auto bytes = data.subspan(offset, count);
    if (currentSegment_ && count < currentSegment_.size() - position_) {
        std::copy_n(bytes.data(), count, currentSegment_.data() + position_);
        Advance(count);
        return;
    }
    // With 96 bytes left and the default segment size, 300 bytes go in as 96 and 204.
    while (!bytes.empty()) {
        auto span = GetSpan(0);
        std::size_t n = std::min(span.size(), bytes.size());
        std::copy_n(bytes.data(), n, span.data());
        Advance(n);
        bytes = bytes.subspan(n);
    }
}

void MemoryBufferWriter::CopyTo(Kestrune::Network::Async::IBufferWriter& destination) const {
    std::size_t total = bytesWritten_;
    if (total == 0) return;
    // One span for the whole frame when the destination can give it.
    auto span = destination.GetSpan(total);
    if (span.size() >= total) {
        std::size_t at = 0;
        for (const auto& segment : completedSegments_) {
            std::copy_n(segment.Buffer.data(), segment.Length, span.data() + at);
            at += segment.Length;
        }
        // A total above zero implies a current segment, as AddSegment replaces it whenever it sets
        // one aside.
        std::copy_n(currentSegment_.data(), position_, span.data() + at);
        destination.Advance(total);
        return;
    }
    for (const auto& segment : completedSegments_) destination.Write({segment.Buffer.data(), segment.Length});
    if (currentSegment_) destination.Write({currentSegment_.data(), position_});
}

void MemoryBufferWriter::Reset() {
    completedSegments_.clear();
    currentSegment_.Return();
    bytesWritten_ = 0;
    position_ = 0;
}

}  // namespace Tidewire::Internal
