#pragma once
// Decodes little-endian fixed-width fields and length-prefixed strings from a script stream.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "kestrune/core/io/lua_stream.h"
#include "kestrune/core/io/text_encoding.h"

namespace Kestrune::IO {

// Every read throws EndOfStreamError when the data ends before the field does; strings return UTF-8
// text cut at the first NUL.
class LuaBinaryReader {
public:
    // Reads from the stream's current position. Throws IOError when the stream cannot be read.
    explicit LuaBinaryReader(ILuaStream& stream);

    uint8_t ReadByte();
    int8_t ReadSByte();
    uint16_t ReadUInt16();
    int16_t ReadInt16();
    uint32_t ReadUInt32();
    int32_t ReadInt32();
    uint64_t ReadUInt64();
    int64_t ReadInt64();
    float ReadSingle();
    double ReadDouble();
    bool ReadBoolean();
    // Up to count bytes: fewer when the data ends first. Throws std::out_of_range for a negative count.
    std::vector<uint8_t> ReadBytes(int32_t count);

    std::string ReadL2StrW();  // 2-byte prefix, UTF-16LE
    std::string ReadL2StrA();  // 2-byte prefix, ASCII
    // Exactly slen bytes; "Invalid string size" for a negative slen.
    std::string ReadString(int32_t slen, const TextEncoding& encoding);

    // Closes the reader; the stream stays open.
    void Close();

    size_t ByteBufferSize() const { return byteBuffer_.size(); }
    size_t CharBufferSize() const { return charBuffer_.size(); }

    // Prefixed string forms with a given encoding.
    std::string _ReadU8LString(const TextEncoding& encoding);
    std::string _ReadU16LString(const TextEncoding& encoding);
    std::string _ReadU32LString(const TextEncoding& encoding);

private:
    Stream& Open();
    void ReadExact(uint8_t* dst, size_t count);
    uint64_t ReadLittleEndian(size_t bytes);
    std::string ReadText(int64_t n, const TextEncoding& encoding);

    std::shared_ptr<Stream> stream_;
    std::vector<uint8_t> byteBuffer_;
    std::vector<char16_t> charBuffer_;
};

}  // namespace Kestrune::IO
