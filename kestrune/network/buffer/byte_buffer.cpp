/*
 * Implements a growable byte buffer with one cursor for both reading and writing. Fixed-width
 * reads check the remaining length and then copy raw bytes out through ReadRaw, while writes
 * funnel into Write, which grows the storage, fills gaps and moves the cursor and length. Text
 * passes through UTF-16 in both directions, using scratch members that are reused between calls.
 * Because those members and the cursor are shared state without a lock, one buffer must not be
 * used from two threads at once.
 */
#include "kestrune/network/buffer/byte_buffer.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstring>
#include <stdexcept>

#include "kestrune/network/async/errors.h"

namespace Kestrune::Network {

// ReadRaw and WriteRaw copy values in host byte order, so on a big-endian host the multi-byte
// fields would come out reversed on the wire.
static_assert(std::endian::native == std::endian::little, "the byte buffer assumes a little-endian host");

ByteBuffer::ByteBuffer(TextEncoding encoding) : encoding_(encoding) {
    buffer_.reserve(1024);
    charBuffer_.reserve(512);
}

// A position beyond the length is allowed: fixed-width reads there give neutral values, and the
// next write zero-fills the gap.
void ByteBuffer::set_position(int value) {
    if (value < 0) throw ArgumentOutOfRangeError("position must not be negative");
    position_ = value;
}

void ByteBuffer::set_length(int value) {
    if (value < 0) throw ArgumentOutOfRangeError("length must not be negative");
    if (value > length_) {
        EnsureCapacity(static_cast<std::size_t>(value));
        // Storage past the length can still hold bytes from before a Clear or a shrink, so the
        // newly exposed range is zeroed explicitly.
        std::memset(storage_.data() + length_, 0, static_cast<std::size_t>(value - length_));
    }
    length_ = value;
    if (position_ > length_) position_ = length_;
}

void ByteBuffer::EnsureCapacity(std::size_t size) {
    if (size <= storage_.size()) return;
    // At least doubling keeps repeated small writes cheap. A first write of 1 byte gives 256,
    // growing past that gives 512, and a request for 2000 at that point gives exactly 2000.
    std::size_t capacity = std::max<std::size_t>({size, 256, storage_.size() * 2});
    storage_.resize(capacity);
}

// The storage is kept, so a reused buffer does not allocate again until it outgrows its old
// capacity.
void ByteBuffer::Clear() {
    position_ = 0;
    length_ = 0;
}

// The span is invalidated by a later call that grows the storage.
std::span<std::uint8_t> ByteBuffer::GetBuffer(int space) {
    if (length_ < space) set_length(space);
    return storage_;
}

std::vector<std::uint8_t> ByteBuffer::ToBytes() const { return {storage_.begin(), storage_.begin() + length_}; }

// Does no bounds check; callers must test CanRead for the same size first. Going through memcpy
// allows unaligned positions.
template <class T>
T ByteBuffer::ReadRaw() {
    T value;
    std::memcpy(&value, storage_.data() + position_, sizeof(T));
    position_ += static_cast<int>(sizeof(T));
    return value;
}

std::uint8_t ByteBuffer::ReadByte() { return CanRead(1) ? ReadRaw<std::uint8_t>() : 0; }
std::int8_t ByteBuffer::ReadSByte() { return CanRead(1) ? ReadRaw<std::int8_t>() : 0; }
std::uint16_t ByteBuffer::ReadUInt16() { return CanRead(2) ? ReadRaw<std::uint16_t>() : 0; }
std::int16_t ByteBuffer::ReadInt16() { return CanRead(2) ? ReadRaw<std::int16_t>() : 0; }
std::uint32_t ByteBuffer::ReadUInt32() { return CanRead(4) ? ReadRaw<std::uint32_t>() : 0; }
std::int32_t ByteBuffer::ReadInt32() { return CanRead(4) ? ReadRaw<std::int32_t>() : 0; }
double ByteBuffer::ReadUInt64() { return CanRead(8) ? static_cast<double>(ReadRaw<std::uint64_t>()) : 0.0; }
std::string ByteBuffer::ReadInt64() { return CanRead(8) ? std::to_string(ReadRaw<std::int64_t>()) : "0"; }
double ByteBuffer::ReadInt64Number() { return CanRead(8) ? static_cast<double>(ReadRaw<std::int64_t>()) : 0.0; }
float ByteBuffer::ReadSingle() { return CanRead(4) ? ReadRaw<float>() : 0.0f; }
double ByteBuffer::ReadDouble() { return CanRead(8) ? ReadRaw<double>() : 0.0; }
bool ByteBuffer::ReadBoolean() { return CanRead(1) ? ReadRaw<std::uint8_t>() != 0 : false; }

// Each half is a little-endian 64-bit number printed with its highest digit first, so the bytes 01
// 02 03 04 05 06 07 08 read as "0807060504030201". WriteGuid reverses this exactly.
std::string ByteBuffer::ReadGuid() {
    if (!CanRead(16)) return {};
    auto a = ReadRaw<std::uint64_t>();
    auto b = ReadRaw<std::uint64_t>();
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string text(32, '0');
    for (int i = 0; i < 16; ++i) {
        text[15 - i] = hex[(a >> (4 * i)) & 0xF];
        text[31 - i] = hex[(b >> (4 * i)) & 0xF];
    }
    return text;
}

std::vector<std::uint8_t> ByteBuffer::ReadBytes(int count) {
    if (count < 0) throw ArgumentOutOfRangeError("count must not be negative");
    // The position may lie past the length, so the difference is clamped to zero before it limits
    // the count.
    int available = std::max(0, length_ - position_);
    int n = std::min(count, available);
    std::vector<std::uint8_t> bytes(storage_.begin() + position_, storage_.begin() + position_ + n);
    position_ += n;
    return bytes;
}

std::string_view ByteBuffer::ReadString(int size, std::optional<TextEncoding> encoding) {
    if (size < 1 || !CanRead(size)) {
        textOut_.clear();
        return textOut_;
    }
    TextCodec::Decode(encoding.value_or(encoding_), storage_.data() + position_, static_cast<std::size_t>(size), charBuffer_);
    // The cursor skips the full field even when the text stops early: an 8-byte ASCII field
    // holding "abc" and five zeros returns "abc" and advances by 8. Without a NUL, find yields
    // npos and substr keeps the whole text.
    position_ += size;
    auto nul = charBuffer_.find(u'\0');
    TextCodec::Utf16ToUtf8(std::u16string_view(charBuffer_).substr(0, nul), textOut_);
    return textOut_;
}

void ByteBuffer::Write(const std::uint8_t* data, std::size_t size) {
    // The end is computed in size_t, so it cannot overflow int, and the limit is tested before
    // anything changes.
    std::size_t end = static_cast<std::size_t>(position_) + size;
    if (end > static_cast<std::size_t>(INT32_MAX)) throw ArgumentOutOfRangeError("ByteBuffer would exceed 2 GiB");
    EnsureCapacity(end);
    // With length 4 and position 10, writing one byte zeroes bytes 4 to 9 and leaves the length at
    // 11.
    if (position_ > length_) std::memset(storage_.data() + length_, 0, static_cast<std::size_t>(position_ - length_));
    if (size) std::memcpy(storage_.data() + position_, data, size);
    position_ = static_cast<int>(end);
    if (position_ > length_) length_ = position_;
}

template <class T>
void ByteBuffer::WriteRaw(T value) {
    std::uint8_t bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    Write(bytes, sizeof(T));
}

void ByteBuffer::WriteByte(std::uint8_t v) { WriteRaw(v); }
void ByteBuffer::WriteSByte(std::int8_t v) { WriteRaw(v); }
void ByteBuffer::WriteUInt16(std::uint16_t v) { WriteRaw(v); }
void ByteBuffer::WriteInt16(std::int16_t v) { WriteRaw(v); }
void ByteBuffer::WriteUInt32(std::uint32_t v) { WriteRaw(v); }
void ByteBuffer::WriteInt32(std::int32_t v) { WriteRaw(v); }
void ByteBuffer::WriteUInt64(std::uint64_t v) { WriteRaw(v); }
void ByteBuffer::WriteInt64(std::int64_t v) { WriteRaw(v); }
void ByteBuffer::WriteSingle(float v) { WriteRaw(v); }
void ByteBuffer::WriteDouble(double v) { WriteRaw(v); }
void ByteBuffer::WriteBoolean(bool v) { WriteRaw<std::uint8_t>(v ? 1 : 0); }

void ByteBuffer::WriteGuid(std::string_view text) {
    auto half = [&](std::size_t at) {
        if (text.size() < at + 16) throw std::invalid_argument("WriteGuid needs 32 hexadecimal digits");
        std::uint64_t value = 0;
        auto part = text.substr(at, 16);
        // from_chars stops at the first character that is not a hexadecimal digit, so the end
        // pointer must be compared as well to reject a half such as "12G4...".
        auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), value, 16);
        if (ec != std::errc() || end != part.data() + part.size())
            throw std::invalid_argument("WriteGuid needs 32 hexadecimal digits");
        return value;
    };
    WriteUInt64(half(0));
    WriteUInt64(half(16));
}

void ByteBuffer::WriteBytes(std::span<const std::uint8_t> bytes, int offset, int count) {
    // Both numbers are known to be non-negative before the casts, and the sum is taken in size_t,
    // where two ints cannot wrap. A zero count at the very end of the array is accepted.
    if (offset < 0 || count < 0 || static_cast<std::size_t>(offset) + static_cast<std::size_t>(count) > bytes.size())
        throw ArgumentOutOfRangeError("offset and count lie outside the array");
    Write(bytes.data() + offset, static_cast<std::size_t>(count));
}

void ByteBuffer::WriteBuffers(const ByteBuffer* other) {
    if (!other) throw std::invalid_argument("WriteBuffers: buffer is none");
    if (other->position_ >= other->length_) return;
    if (other == this) {
        // Source and destination are the same range here, and memcpy must not be given overlapping
        // memory, hence the temporary copy. The content stays the same and the position ends at
        // the length.
        std::vector<std::uint8_t> copy(storage_.begin() + position_, storage_.begin() + length_);
        Write(copy.data(), copy.size());
        return;
    }
    Write(other->storage_.data() + other->position_, static_cast<std::size_t>(other->length_ - other->position_));
}

// Leaves the encoded bytes in buffer_ and returns their count, so the caller must write them out
// before the next text write. The text may be a view from ReadString, since textOut_ is not
// touched.
std::size_t ByteBuffer::EncodeText(std::string_view text, std::optional<TextEncoding> encoding) {
    TextCodec::Utf8ToUtf16(text, charBuffer_);
    return TextCodec::Encode(encoding.value_or(encoding_), charBuffer_, buffer_);
}

void ByteBuffer::WriteString(std::string_view text, std::optional<TextEncoding> encoding) {
    std::size_t n = EncodeText(text, encoding);
    Write(buffer_.data(), n);
}

void ByteBuffer::WriteStringWithByteL(std::string_view text, std::optional<TextEncoding> encoding) {
    std::size_t n = EncodeText(text, encoding);
    // The limit applies to encoded bytes, not characters: in Unicode, 127 ASCII letters take 254
    // bytes and fit, while 128 take 256 and throw.
    if (n > 0xFF) throw ArgumentOutOfRangeError("WriteStringWithByteL: the text encodes to " + std::to_string(n) +
                                                " bytes; a 1-byte prefix holds at most 255");
    WriteByte(static_cast<std::uint8_t>(n));
    Write(buffer_.data(), n);
}

void ByteBuffer::WriteStringWithWordL(std::string_view text, std::optional<TextEncoding> encoding) {
    std::size_t n = EncodeText(text, encoding);
    if (n > 0xFFFF) throw ArgumentOutOfRangeError("WriteStringWithWordL: the text encodes to " + std::to_string(n) +
                                                  " bytes; a 2-byte prefix holds at most 65535");
    WriteUInt16(static_cast<std::uint16_t>(n));
    Write(buffer_.data(), n);
}

// Being static, it cannot consult a buffer's own encoding, so no encoding gives 4, the same as
// UTF8.
int ByteBuffer::GetMul(std::optional<TextEncoding> encoding) {
    if (!encoding) return 4;
    switch (*encoding) {
        case TextEncoding::ASCII: return 1;
        case TextEncoding::Unicode:
        case TextEncoding::BigEndianUnicode: return 2;
        default: return 4;
    }
}

}  // namespace Kestrune::Network
