/*
 * Turns numbers and strings into little-endian bytes on a stream that is either borrowed from a
 * script holder or opened here by file name. Integers, floats and booleans all end in
 * WriteLittleEndian, while the string methods go through WritePrefixed, which encodes into a
 * reused buffer before it sends the byte count and then the bytes. Close drops the stream, and
 * later writes find none and throw.
 */
#include "kestrune/core/io/lua_binary_writer.h"

#include <bit>
#include <stdexcept>

#include "kestrune/core/io/file_stream.h"
#include "kestrune/core/io/lua_memory_stream.h"

namespace Kestrune::IO {
namespace {

constexpr size_t kInitialBuffer = 1024;

// size must not be 0, since doubling 0 would loop forever; the buffer starts at kInitialBuffer and
// only grows, so that holds. From 1024, a need of 3000 gives 4096.
size_t DoubledAtLeast(size_t size, size_t needed) {
    while (size < needed) size *= 2;
    return size;
}

}  // namespace

LuaBinaryWriter::LuaBinaryWriter(ILuaStream& stream) : stream_(stream.GetStream()), byteBuffer_(kInitialBuffer) {
    if (!stream_ || !stream_->CanWrite()) throw IOError("Stream was not writable.");
}

LuaBinaryWriter::LuaBinaryWriter(const std::string& fileName)
    : stream_(std::make_shared<FileStream>(fileName, FileStream::Mode::Create)),
      ownsStream_(true),
      byteBuffer_(kInitialBuffer) {}

Stream& LuaBinaryWriter::Open() {
    if (!stream_) throw IOError("Cannot write to a closed writer.");
    return *stream_;
}

// bytes may be at most 8, the size of raw. Shifting puts the lowest byte first whatever the host's
// byte order: 0x1234 in 2 bytes goes out as 34 12.
void LuaBinaryWriter::WriteLittleEndian(uint64_t value, size_t bytes) {
    uint8_t raw[8];
    for (size_t i = 0; i < bytes; ++i) raw[i] = static_cast<uint8_t>(value >> (8 * i));
    Open().Write(raw, bytes);
}

void LuaBinaryWriter::WriteByte(uint8_t value) { WriteLittleEndian(value, 1); }
void LuaBinaryWriter::WriteSByte(int8_t value) { WriteLittleEndian(static_cast<uint8_t>(value), 1); }
void LuaBinaryWriter::WriteUInt16(uint16_t value) { WriteLittleEndian(value, 2); }
void LuaBinaryWriter::WriteInt16(int16_t value) { WriteLittleEndian(static_cast<uint16_t>(value), 2); }
void LuaBinaryWriter::WriteUInt32(uint32_t value) { WriteLittleEndian(value, 4); }
void LuaBinaryWriter::WriteInt32(int32_t value) { WriteLittleEndian(static_cast<uint32_t>(value), 4); }
void LuaBinaryWriter::WriteUInt64(uint64_t value) { WriteLittleEndian(value, 8); }
void LuaBinaryWriter::WriteInt64(int64_t value) { WriteLittleEndian(static_cast<uint64_t>(value), 8); }
void LuaBinaryWriter::WriteSingle(float value) { WriteUInt32(std::bit_cast<uint32_t>(value)); }
void LuaBinaryWriter::WriteDouble(double value) { WriteUInt64(std::bit_cast<uint64_t>(value)); }
void LuaBinaryWriter::WriteBoolean(bool value) { WriteByte(value ? 1 : 0); }

void LuaBinaryWriter::WriteBytes(std::span<const uint8_t> value, int32_t offset, int32_t count) {
    CheckSlice(value.size(), offset, count);
    Open().Write(value.data() + offset, static_cast<size_t>(count));
}

void LuaBinaryWriter::WritePrefixed(std::string_view s, const TextEncoding& encoding, size_t prefixBytes) {
    // Called for its check alone, so a closed writer throws before any conversion work.
    Open();
    Utf8ToUtf16(s, units_);
    const size_t reserve = units_.size() * mul;
    if (byteBuffer_.size() < reserve) byteBuffer_.assign(DoubledAtLeast(byteBuffer_.size(), reserve), 0);
    // Encode returns the size it needs even when that exceeds the buffer, so the retry below knows
    // how far to grow.
    size_t n = encoding.Encode(units_, byteBuffer_);
    if (n > byteBuffer_.size()) {  // a stateful code page beyond 4 bytes per unit
        byteBuffer_.assign(DoubledAtLeast(byteBuffer_.size(), n), 0);
        n = encoding.Encode(units_, byteBuffer_);
    }
    // The limit counts encoded bytes, not characters, and is tested before the prefix goes out, so
    // a refused string leaves nothing behind in the stream. With a 1-byte prefix, 200 units of
    // UTF-16LE need 400 bytes and are refused. The 4-byte form stops at 2^31 - 1, which also fits
    // a signed 32-bit count.
    const uint64_t limit = prefixBytes == 1 ? 0xFF : prefixBytes == 2 ? 0xFFFF : 0x7FFFFFFF;
    if (n > limit) throw std::length_error("String too long for its length prefix");
    WriteLittleEndian(n, prefixBytes);
    Open().Write(byteBuffer_.data(), n);
}

void LuaBinaryWriter::_WriteU8LString(std::string_view s, const TextEncoding& encoding) {
    WritePrefixed(s, encoding, 1);
}

void LuaBinaryWriter::_WriteU16LString(std::string_view s, const TextEncoding& encoding) {
    WritePrefixed(s, encoding, 2);
}

void LuaBinaryWriter::_WriteU32LString(std::string_view s, const TextEncoding& encoding) {
    WritePrefixed(s, encoding, 4);
}

void LuaBinaryWriter::WriteL2StrW(std::string_view s) { _WriteU16LString(s, TextEncoding::Utf16LE()); }
void LuaBinaryWriter::WriteL2StrA(std::string_view s) { _WriteU16LString(s, TextEncoding::Ascii()); }

void LuaBinaryWriter::Close() {
    if (!stream_) return;
    // A borrowed stream is flushed but left open. Resetting the pointer afterwards makes a second
    // Close return at once.
    stream_->Flush();
    if (ownsStream_) stream_->Close();
    stream_.reset();
}

}  // namespace Kestrune::IO
