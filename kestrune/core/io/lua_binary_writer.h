#pragma once
// Encodes little-endian fixed-width fields and length-prefixed strings onto a script stream.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "kestrune/core/io/lua_stream.h"
#include "kestrune/core/io/text_encoding.h"

namespace Kestrune::IO {

// Strings are given as UTF-8 script text.
class LuaBinaryWriter {
public:
    // Writes at the stream's current position; the stream stays open on Close(). Throws IOError
    // ("Stream was not writable.") when the stream cannot be written.
    explicit LuaBinaryWriter(ILuaStream& stream);
    // Creates the file, or empties it, and owns it. Throws IOError when it cannot be created.
    explicit LuaBinaryWriter(const std::string& fileName);

    void WriteByte(uint8_t value);
    void WriteSByte(int8_t value);
    void WriteUInt16(uint16_t value);
    void WriteInt16(int16_t value);
    void WriteUInt32(uint32_t value);
    void WriteInt32(int32_t value);
    void WriteUInt64(uint64_t value);
    void WriteInt64(int64_t value);
    void WriteSingle(float value);
    void WriteDouble(double value);
    void WriteBoolean(bool value);
    // count bytes of value from offset; throws std::out_of_range when they leave value.
    void WriteBytes(std::span<const uint8_t> value, int32_t offset, int32_t count);

    void WriteL2StrW(std::string_view s);  // 2-byte prefix, UTF-16LE
    void WriteL2StrA(std::string_view s);  // 2-byte prefix, ASCII

    // Flushes and closes; also closes the file of a writer made from a file name.
    void Close();

    size_t ByteBufferSize() const { return byteBuffer_.size(); }

    // Prefixed string forms with a given encoding. A string whose encoded bytes do not fit the
    // prefix throws std::length_error and writes nothing.
    void _WriteU8LString(std::string_view s, const TextEncoding& encoding);
    void _WriteU16LString(std::string_view s, const TextEncoding& encoding);
    void _WriteU32LString(std::string_view s, const TextEncoding& encoding);

private:
    static constexpr int32_t mul = 4;  // bytes reserved per UTF-16 unit

    Stream& Open();
    void WriteLittleEndian(uint64_t value, size_t bytes);
    void WritePrefixed(std::string_view s, const TextEncoding& encoding, size_t prefixBytes);

    std::shared_ptr<Stream> stream_;
    bool ownsStream_ = false;
    std::vector<uint8_t> byteBuffer_;
    std::u16string units_;
};

}  // namespace Kestrune::IO
