/*
 * Keeps a byte array with a separate logical length and position, so the array can be larger than
 * the data it holds. Writes and SetLength pass through EnsureCapacity, which grows an expandable
 * stream and refuses to grow a fixed one. Closing only marks the stream, and later data and
 * position calls throw through EnsureOpen.
 */
#include "kestrune/core/io/memory_stream.h"

#include <algorithm>
#include <cstring>

namespace Kestrune::IO {

// length_ is read from buffer_ after the move, which relies on buffer_ being declared, and so
// initialised, before it.
MemoryStream::MemoryStream(std::vector<uint8_t> bytes)
    : buffer_(std::move(bytes)), length_(static_cast<int64_t>(buffer_.size())), expandable_(false) {
    if (length_ > kMaxLength) throw IOError("Stream was too long.");
}

void MemoryStream::EnsureOpen() const {
    if (!open_) throw IOError("Cannot access a closed stream.");
}

void MemoryStream::EnsureCapacity(int64_t needed) {
    if (needed > kMaxLength) throw IOError("Stream was too long.");
    const auto capacity = static_cast<int64_t>(buffer_.size());
    if (needed <= capacity) return;
    if (!expandable_) throw IOError("Memory stream is not expandable.");
    // Doubling keeps repeated small writes cheap, with 256 as the smallest size. From capacity
    // 256, a need of 300 gives 512, and a need of 1000 gives exactly 1000.
    const int64_t grown = std::min(kMaxLength, std::max({needed, int64_t{256}, capacity * 2}));
    buffer_.resize(static_cast<size_t>(grown), 0);
}

size_t MemoryStream::Read(uint8_t* dst, size_t count) {
    EnsureOpen();
    // The position may lie past the end after a seek; without this test the subtraction below
    // would turn negative and become a huge size_t.
    if (position_ >= length_) return 0;
    const size_t n = std::min(count, static_cast<size_t>(length_ - position_));
    if (n) std::memcpy(dst, buffer_.data() + position_, n);
    position_ += static_cast<int64_t>(n);
    return n;
}

void MemoryStream::Write(const uint8_t* src, size_t count) {
    EnsureOpen();
    if (count == 0) return;
    if (count > static_cast<size_t>(kMaxLength)) throw IOError("Stream was too long.");
    const int64_t end = position_ + static_cast<int64_t>(count);
    // Runs before position_ or length_ change, so a refused write leaves both as they were.
    EnsureCapacity(end);
    // Bytes between the old end and a position beyond it read as zero.
    if (position_ > length_) std::fill(buffer_.begin() + length_, buffer_.begin() + position_, 0);
    std::memcpy(buffer_.data() + position_, src, count);
    position_ = end;
    length_ = std::max(length_, end);
}

int64_t MemoryStream::Seek(int64_t offset, SeekOrigin origin) {
    EnsureOpen();
    const int64_t target = SeekTarget(offset, origin, position_, length_);
    if (target > kMaxLength) throw IOError("Stream length must be non-negative and less than 2^31 - 1.");
    position_ = target;
    return position_;
}

int64_t MemoryStream::Length() const {
    EnsureOpen();
    return length_;
}

int64_t MemoryStream::Position() const {
    EnsureOpen();
    return position_;
}

void MemoryStream::SetLength(int64_t length) {
    EnsureOpen();
    if (length < 0 || length > kMaxLength)
        throw IOError("Stream length must be non-negative and less than 2^31 - 1.");
    EnsureCapacity(length);
    // Shrinking leaves old bytes in the array. After 10 written bytes, SetLength(4) and then
    // SetLength(10) must read zeros at 4 to 9.
    if (length > length_) std::fill(buffer_.begin() + length_, buffer_.begin() + length, 0);
    length_ = length;
    position_ = std::min(position_, length_);
}

const std::vector<uint8_t>& MemoryStream::GetBuffer() const {
    EnsureOpen();
    return buffer_;
}

}  // namespace Kestrune::IO
