/*
 * Tests a growing byte array whose reads and writes share one position, so written data must be
 * rewound before it can be read back. The tests fix the exact byte layout, because both ends of a
 * connection have to agree on it. They also separate two kinds of trouble: a numeric read with too
 * few bytes left returns a neutral value and stays where it is, while a bad argument or an
 * oversized string throws.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "kestrune/network/async/errors.h"
#include "kestrune/network/buffer/byte_buffer.h"

namespace Kestrune::Network {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Writes the bytes and rewinds, so that reading starts at the first one. The buffer's own encoding
// is UTF-16, which applies to ReadString calls that name no encoding.
ByteBuffer From(const Bytes& bytes) {
    ByteBuffer b(TextEncoding::Unicode);
    b.WriteBytes(bytes, 0, static_cast<int>(bytes.size()));
    b.set_position(0);
    return b;
}

TEST(ByteBuffer, EmptyReadsAreNeutralAndKeepPosition) {
    ByteBuffer b(TextEncoding::UTF8);
    EXPECT_EQ(b.ReadByte(), 0);
    EXPECT_EQ(b.ReadSByte(), 0);
    EXPECT_EQ(b.ReadUInt16(), 0);
    EXPECT_EQ(b.ReadInt16(), 0);
    EXPECT_EQ(b.ReadUInt32(), 0u);
    EXPECT_EQ(b.ReadInt32(), 0);
    EXPECT_EQ(b.ReadUInt64(), 0.0);
    EXPECT_EQ(b.ReadInt64(), "0");
    EXPECT_EQ(b.ReadInt64Number(), 0.0);
    EXPECT_EQ(b.ReadSingle(), 0.0f);
    EXPECT_EQ(b.ReadDouble(), 0.0);
    EXPECT_FALSE(b.ReadBoolean());
    EXPECT_EQ(b.ReadGuid(), "");
    EXPECT_EQ(b.ReadString(4), "");
    EXPECT_EQ(b.position(), 0);
}

TEST(ByteBuffer, ShortReadThenFittingRead) {
    auto b = From({1, 2, 3});
    // Three bytes cannot fill a 32-bit value, so the result is 0 and nothing is consumed. The
    // 16-bit read then gets bytes 1 and 2, low byte first: 1 + 2 * 256 = 0x0201.
    EXPECT_EQ(b.ReadInt32(), 0);
    EXPECT_EQ(b.position(), 0);
    EXPECT_EQ(b.ReadUInt16(), 0x0201);
    EXPECT_EQ(b.position(), 2);
}

TEST(ByteBuffer, WriteLayouts) {
    struct Case {
        const char* name;
        void (*write)(ByteBuffer&);
        Bytes bytes;
    };
    // Length prefixes count encoded bytes, not characters: "abc" in UTF-16 has the prefix 6. A
    // character outside ASCII becomes one question mark, even though it takes two bytes in the
    // UTF-8 input. Writing beyond the end fills the gap with zeros.
    const Case cases[] = {
        {"int32", [](ByteBuffer& b) { b.WriteInt32(1); }, {1, 0, 0, 0}},
        {"uint16", [](ByteBuffer& b) { b.WriteUInt16(258); }, {2, 1}},
        {"bool", [](ByteBuffer& b) { b.WriteBoolean(true); b.WriteBoolean(false); }, {1, 0}},
        {"byteL_utf16", [](ByteBuffer& b) { b.WriteStringWithByteL("abc"); }, {6, 0x61, 0, 0x62, 0, 0x63, 0}},
        {"wordL_utf8", [](ByteBuffer& b) { b.WriteStringWithWordL("ab", TextEncoding::UTF8); }, {2, 0, 0x61, 0x62}},
        {"string_ascii", [](ByteBuffer& b) { b.WriteString("a\xC3\xA9", TextEncoding::ASCII); }, {0x61, '?'}},
        {"gap", [](ByteBuffer& b) { b.set_position(3); b.WriteByte(9); }, {0, 0, 0, 9}},
    };
    for (const auto& c : cases) {
        ByteBuffer b(TextEncoding::Unicode);
        c.write(b);
        EXPECT_EQ(b.ToBytes(), c.bytes) << c.name;
    }
}

TEST(ByteBuffer, GuidRoundTrip) {
    ByteBuffer b(TextEncoding::UTF8);
    b.WriteGuid("0123456789abcdef0011223344556677");
    auto bytes = b.ToBytes();
    // The first 16 digits are stored as one 64-bit number, low byte first, so their byte pairs
    // appear reversed.
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 8), (Bytes{0xEF, 0xCD, 0xAB, 0x89, 0x67, 0x45, 0x23, 0x01}));
    b.set_position(0);
    EXPECT_EQ(b.ReadGuid(), "0123456789ABCDEF0011223344556677");
    // One text is too short, one contains a G, and one has the right length but starts with a
    // sign, which a lenient number parser would accept.
    for (const char* bad : {"0123", "0123456789ABCDEFG011223344556677", "+123456789ABCDEF0011223344556677"}) {
        ByteBuffer c(TextEncoding::UTF8);
        EXPECT_THROW(c.WriteGuid(bad), std::invalid_argument) << bad;
    }
}

TEST(ByteBuffer, SixtyFourBitReads) {
    auto b = From(Bytes(8, 0xFF));
    EXPECT_EQ(b.ReadInt64(), "-1");
    b.set_position(0);
    // The stored value is 2^64 - 1, which a double cannot hold exactly, so it rounds to 2^64. The
    // signed read as text has no such loss.
    EXPECT_EQ(b.ReadUInt64(), std::ldexp(1.0, 64));
    b.set_position(0);
    EXPECT_EQ(b.ReadInt64Number(), -1.0);
}

TEST(ByteBuffer, Strings) {
    auto b = From({0x61, 0x00, 0x62, 0x00});
    EXPECT_EQ(b.ReadString(0), "");
    // The argument is a number of bytes, so 4 gives two UTF-16 characters.
    EXPECT_EQ(b.ReadString(4), "ab");
    EXPECT_EQ(b.position(), 4);
    auto nul = From({0x61, 0x00, 0x00, 0x00, 0x63, 0x00});
    // The text ends at the first zero character; the one after it is dropped.
    EXPECT_EQ(nul.ReadString(6), "a");
    auto utf8 = From({0xE4, 0xBD, 0xA0, 0xFF});
    // The byte 0xFF never occurs in valid UTF-8, so it is read as the replacement character, while
    // the three bytes before it form one intact character.
    EXPECT_EQ(utf8.ReadString(4, TextEncoding::UTF8), "\xE4\xBD\xA0\xEF\xBF\xBD");
}

TEST(ByteBuffer, PrefixOverflowIsAnErrorAndWritesNothing) {
    ByteBuffer b(TextEncoding::UTF8);
    EXPECT_NO_THROW(b.WriteStringWithByteL(std::string(255, 'x')));
    EXPECT_THROW(b.WriteStringWithByteL(std::string(256, 'x')), ArgumentOutOfRangeError);
    EXPECT_NO_THROW(b.WriteStringWithWordL(std::string(65535, 'x')));
    EXPECT_THROW(b.WriteStringWithWordL(std::string(65536, 'x')), ArgumentOutOfRangeError);
    // Only the two writes that fit are counted: 1 + 255 and 2 + 65535. The rejected ones leave not
    // even a prefix behind.
    EXPECT_EQ(b.length(), 256 + 65537);
}

TEST(ByteBuffer, HousekeepingAndBounds) {
    ByteBuffer b(TextEncoding::UTF8);
    auto storage = b.GetBuffer(100);
    EXPECT_EQ(b.length(), 100);
    ASSERT_GE(storage.size(), 100u);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(storage[i], 0);
    b.set_length(5);
    b.set_position(2);
    ByteBuffer c(TextEncoding::UTF8);
    // Copies from the source's position to its end, 5 - 2 = 3 bytes, and leaves that position
    // where it was.
    c.WriteBuffers(&b);
    EXPECT_EQ(c.length(), 3);
    EXPECT_EQ(b.position(), 2);
    EXPECT_THROW(c.WriteBuffers(nullptr), std::invalid_argument);
    EXPECT_THROW(b.set_position(-1), ArgumentOutOfRangeError);
    EXPECT_THROW(b.ReadBytes(-1), ArgumentOutOfRangeError);
    // Unlike the numeric reads, this one returns what is there: 3 bytes of the 10 asked for.
    EXPECT_EQ(b.ReadBytes(10).size(), 3u);
    b.set_length(1);
    // Shortening the buffer pulls the position back from 5 to the new end.
    EXPECT_EQ(b.position(), 1);
    b.Clear();
    EXPECT_EQ(b.length(), 0);
    EXPECT_EQ(ByteBuffer::GetMul(TextEncoding::ASCII), 1);
    EXPECT_EQ(ByteBuffer::GetMul(TextEncoding::Unicode), 2);
    EXPECT_EQ(ByteBuffer::GetMul(std::nullopt), 4);
}

}  // namespace
}  // namespace Kestrune::Network
