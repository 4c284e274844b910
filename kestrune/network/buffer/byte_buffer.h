#pragma once
// The little-endian packet buffer shared by the game-server connection and the scripts. Reads and
// writes share one position. A fixed-width read past the end yields a neutral value (0, false,
// "0" or empty text) and leaves the position unchanged.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "kestrune/network/buffer/text_encoding.h"

namespace Kestrune::Network {

class ByteBuffer {
public:
    explicit ByteBuffer(TextEncoding encoding);

    int position() const noexcept { return position_; }
    void set_position(int value);
    int length() const noexcept { return length_; }
    void set_length(int value);
    TextEncoding encoding() const noexcept { return encoding_; }

    void Clear();
    // Raises the length to `space` if below it; returns the storage itself (capacity bytes).
    std::span<std::uint8_t> GetBuffer(int space);
    std::vector<std::uint8_t> ToBytes() const;

    std::uint8_t ReadByte();
    std::int8_t ReadSByte();
    std::uint16_t ReadUInt16();
    std::int16_t ReadInt16();
    std::uint32_t ReadUInt32();
    std::int32_t ReadInt32();
    double ReadUInt64();
    std::string ReadInt64();
    double ReadInt64Number();
    float ReadSingle();
    double ReadDouble();
    bool ReadBoolean();
    std::string ReadGuid();

    // Up to `count` bytes; fewer at the end of the data. A negative count throws.
    std::vector<std::uint8_t> ReadBytes(int count);
    // Decodes `size` bytes; empty text (position kept) when size < 1 or fewer bytes remain. The
    // view ends at the first NUL and stays valid until the next ReadString.
    std::string_view ReadString(int size, std::optional<TextEncoding> encoding = std::nullopt);

    void WriteByte(std::uint8_t v);
    void WriteSByte(std::int8_t v);
    void WriteUInt16(std::uint16_t v);
    void WriteInt16(std::int16_t v);
    void WriteUInt32(std::uint32_t v);
    void WriteInt32(std::int32_t v);
    void WriteUInt64(std::uint64_t v);
    void WriteInt64(std::int64_t v);
    void WriteSingle(float v);
    void WriteDouble(double v);
    void WriteBoolean(bool v);
    // 32 hexadecimal digits as two unsigned 64-bit values; throws std::invalid_argument otherwise.
    void WriteGuid(std::string_view text);
    void WriteBytes(std::span<const std::uint8_t> bytes, int offset, int count);
    // The other buffer's bytes from its position to its length; a null buffer throws.
    void WriteBuffers(const ByteBuffer* other);
    void WriteString(std::string_view text, std::optional<TextEncoding> encoding = std::nullopt);
    // Prefixed with the encoded byte count; a count the prefix cannot hold (above 255 or 65535)
    // throws ArgumentOutOfRangeError and writes nothing.
    void WriteStringWithByteL(std::string_view text, std::optional<TextEncoding> encoding = std::nullopt);
    void WriteStringWithWordL(std::string_view text, std::optional<TextEncoding> encoding = std::nullopt);

    static int GetMul(std::optional<TextEncoding> encoding);

private:
    bool CanRead(int size) const noexcept { return static_cast<long long>(position_) + size <= length_; }
    template <class T>
    T ReadRaw();
    void Write(const std::uint8_t* data, std::size_t size);
    template <class T>
    void WriteRaw(T value);
    std::size_t EncodeText(std::string_view text, std::optional<TextEncoding> encoding);
    void EnsureCapacity(std::size_t size);

    TextEncoding encoding_;
    std::vector<std::uint8_t> storage_;  // size() is the capacity
    int length_ = 0;
    int position_ = 0;
    std::vector<std::uint8_t> buffer_;  // text encoding scratch
    std::u16string charBuffer_;        // text decoding scratch
    std::string textOut_;              // UTF-8 of the last ReadString
};

}  // namespace Kestrune::Network
