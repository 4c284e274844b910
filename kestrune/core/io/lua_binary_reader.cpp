/*
 * Reads little-endian numbers, raw byte arrays and strings from the stream behind an ILuaStream.
 * Number reads go through ReadExact, which throws when the stream ends early, whereas ReadBytes
 * returns what is left. The string readers differ in where their byte count comes from, then share
 * ReadText, which decodes through two buffers kept by the reader and returns UTF-8. Calls share
 * those buffers and the stream position, so one reader must not serve two threads at once.
 */
#include "kestrune/core/io/lua_binary_reader.h"

#include <algorithm>
#include <bit>
#include <stdexcept>

namespace Kestrune::IO {
namespace {

constexpr size_t kInitialBuffer = 1024;

// Doubles `size` until `fits` holds.
template <class Fits>
size_t Doubled(size_t size, Fits fits) {
    while (!fits(size)) size *= 2;
    return size;
}

}  // namespace

LuaBinaryReader::LuaBinaryReader(ILuaStream& stream)
    : stream_(stream.GetStream()), byteBuffer_(kInitialBuffer), charBuffer_(kInitialBuffer) {
    if (!stream_ || !stream_->CanRead()) throw IOError("Stream was not readable.");
}

Stream& LuaBinaryReader::Open() {
    if (!stream_) throw IOError("Cannot read from a closed reader.");
    return *stream_;
}

void LuaBinaryReader::ReadExact(uint8_t* dst, size_t count) {
    if (Open().ReadFully(dst, count) != count) throw EndOfStreamError();
}

// `bytes` may be at most 8, the size of `raw`. Folding from the last byte down makes the result
// independent of the host's byte order: 34 12 gives 0x12, then 0x1234.
uint64_t LuaBinaryReader::ReadLittleEndian(size_t bytes) {
    uint8_t raw[8];
    ReadExact(raw, bytes);
    uint64_t value = 0;
    for (size_t i = bytes; i-- > 0;) value = (value << 8) | raw[i];
    return value;
}

uint8_t LuaBinaryReader::ReadByte() { return static_cast<uint8_t>(ReadLittleEndian(1)); }
int8_t LuaBinaryReader::ReadSByte() { return static_cast<int8_t>(ReadLittleEndian(1)); }
uint16_t LuaBinaryReader::ReadUInt16() { return static_cast<uint16_t>(ReadLittleEndian(2)); }
int16_t LuaBinaryReader::ReadInt16() { return static_cast<int16_t>(ReadLittleEndian(2)); }
uint32_t LuaBinaryReader::ReadUInt32() { return static_cast<uint32_t>(ReadLittleEndian(4)); }
int32_t LuaBinaryReader::ReadInt32() { return static_cast<int32_t>(ReadLittleEndian(4)); }
uint64_t LuaBinaryReader::ReadUInt64() { return ReadLittleEndian(8); }
int64_t LuaBinaryReader::ReadInt64() { return static_cast<int64_t>(ReadLittleEndian(8)); }
// The bits are reinterpreted, not converted: 00 00 80 3F reads as 0x3F800000, which is 1.0f.
float LuaBinaryReader::ReadSingle() { return std::bit_cast<float>(ReadUInt32()); }
double LuaBinaryReader::ReadDouble() { return std::bit_cast<double>(ReadUInt64()); }
bool LuaBinaryReader::ReadBoolean() { return ReadByte() != 0; }

std::vector<uint8_t> LuaBinaryReader::ReadBytes(int32_t count) {
    if (count < 0) throw std::out_of_range("Non-negative number required.");
    Stream& s = Open();
    // Sized by what the stream holds, not by the count asked for.
    std::vector<uint8_t> out(static_cast<size_t>(std::min<int64_t>(count, s.Remaining())));
    // Trims the result if the read stops short; with 30 bytes left, a count of 100 yields 30 bytes
    // and no exception.
    out.resize(s.ReadFully(out.data(), out.size()));
    return out;
}

// `n` counts encoded bytes, not characters, and callers must pass no negative value.
std::string LuaBinaryReader::ReadText(int64_t n, const TextEncoding& encoding) {
    Stream& s = Open();
    // A count beyond the bytes left is refused before any buffer grows.
    if (n > s.Remaining()) throw EndOfStreamError();
    const auto count = static_cast<size_t>(n);
    if (byteBuffer_.size() < count)
        byteBuffer_.assign(Doubled(byteBuffer_.size(), [&](size_t z) { return z >= count; }), 0);
    // Strictly more units than bytes, to leave room for the terminator: a count of 1024 grows this
    // buffer to 2048 while byteBuffer_ stays at 1024.
    if (charBuffer_.size() <= count)
        charBuffer_.assign(Doubled(charBuffer_.size(), [&](size_t z) { return z > count; }), 0);
    ReadExact(byteBuffer_.data(), count);
    const std::span<const uint8_t> bytes(byteBuffer_.data(), count);
    size_t units = encoding.Decode(bytes, charBuffer_);
    if (units >= charBuffer_.size()) {  // a code page with several units per byte
        charBuffer_.assign(Doubled(charBuffer_.size(), [&](size_t z) { return z > units; }), 0);
        units = encoding.Decode(bytes, charBuffer_);
    }
    charBuffer_[units] = 0;
    const std::u16string_view text(charBuffer_.data(), units);
    // Text ends at the first NUL, though all `count` bytes have been consumed; without a NUL, find
    // gives npos and the whole text is kept.
    return Utf16ToUtf8(text.substr(0, text.find(u'\0')));
}

std::string LuaBinaryReader::_ReadU8LString(const TextEncoding& encoding) {
    return ReadText(ReadByte(), encoding);
}

std::string LuaBinaryReader::_ReadU16LString(const TextEncoding& encoding) {
    return ReadText(ReadUInt16(), encoding);
}

std::string LuaBinaryReader::_ReadU32LString(const TextEncoding& encoding) {
    const uint32_t n = ReadUInt32();
    if (n >= 0x80000000u) throw std::out_of_range("Invalid string size");
    return ReadText(n, encoding);
}

std::string LuaBinaryReader::ReadL2StrW() { return _ReadU16LString(TextEncoding::Utf16LE()); }
std::string LuaBinaryReader::ReadL2StrA() { return _ReadU16LString(TextEncoding::Ascii()); }

std::string LuaBinaryReader::ReadString(int32_t slen, const TextEncoding& encoding) {
    if (slen < 0) throw std::out_of_range("Invalid string size");
    return ReadText(slen, encoding);
}

// Drops the reader's hold on the stream without closing the stream itself; later reads throw from
// Open.
void LuaBinaryReader::Close() { stream_.reset(); }

}  // namespace Kestrune::IO
