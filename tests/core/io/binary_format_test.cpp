/*
 * Compares LuaBinaryWriter output and LuaBinaryReader results with literal bytes in memory
 * streams, so the tests pin the byte layout itself and not just a round trip. One table pairs a
 * write with its exact bytes and a matching read. A second table feeds handmade bytes to the
 * string reads to fix how damaged or unusual text is decoded. A memory stream starts at the end of
 * its data, so a test has to call SeekBegin(0) before it reads.
 */
#include <gtest/gtest.h>

#include <functional>

#include "kestrune/core/io/lua_binary_reader.h"
#include "kestrune/core/io/lua_binary_writer.h"
#include "kestrune/core/io/lua_memory_stream.h"
#include "tests/core/io/stream_test_support.h"

namespace Kestrune::IO {
namespace {

using Testing::Bytes;

// One row of the write table. The two functions may use different types on purpose: "int32 as
// uint32" writes -2 and reads 4294967294, which shows that both types share one bit pattern.
struct WriteCase {
    const char* name;
    std::function<void(LuaBinaryWriter&)> write;
    std::vector<uint8_t> bytes;
    std::function<void(LuaBinaryReader&)> readBack;
};

// Copies only the first Length() bytes, because Buffer() also covers spare capacity behind the
// data. The stream is still read after writer.Close(), so closing a writer must leave a stream
// that was passed in open.
std::vector<uint8_t> Written(const std::function<void(LuaBinaryWriter&)>& write) {
    LuaMemoryStream ms;
    LuaBinaryWriter writer(ms);
    write(writer);
    writer.Close();
    return {ms.Buffer().begin(), ms.Buffer().begin() + ms.Length()};
}

TEST(BinaryFormat, FieldsAreWrittenAndReadByteForByte) {
    const TextEncoding utf8 = TextEncoding::Utf8();
    // Numbers are little-endian: 0x1234 becomes 34 12. The L2StrW prefix is a two-byte count of
    // bytes, not characters: "中😀" is one UTF-16 unit plus a surrogate pair, so 3 units and a
    // prefix of 6. L2StrA puts one '?' (3F) in place of a character that ASCII lacks, so "café"
    // takes 4 bytes even though its UTF-8 form has 5. The last two rows capture utf8 by reference,
    // so it has to be declared before the table.
    const std::vector<WriteCase> cases = {
        {"byte", [](auto& w) { w.WriteByte(0xAB); }, Bytes({0xAB}), [](auto& r) { EXPECT_EQ(r.ReadByte(), 0xAB); }},
        {"sbyte", [](auto& w) { w.WriteSByte(-1); }, Bytes({0xFF}), [](auto& r) { EXPECT_EQ(r.ReadSByte(), -1); }},
        {"uint16", [](auto& w) { w.WriteUInt16(0x1234); }, Bytes({0x34, 0x12}),
         [](auto& r) { EXPECT_EQ(r.ReadUInt16(), 0x1234); }},
        {"int16", [](auto& w) { w.WriteInt16(-2); }, Bytes({0xFE, 0xFF}), [](auto& r) { EXPECT_EQ(r.ReadInt16(), -2); }},
        {"int32 as uint32", [](auto& w) { w.WriteInt32(-2); }, Bytes({0xFE, 0xFF, 0xFF, 0xFF}),
         [](auto& r) { EXPECT_EQ(r.ReadUInt32(), 4294967294u); }},
        {"uint32", [](auto& w) { w.WriteUInt32(0x01020304); }, Bytes({4, 3, 2, 1}),
         [](auto& r) { EXPECT_EQ(r.ReadInt32(), 0x01020304); }},
        {"int64", [](auto& w) { w.WriteInt64(-0x0102030405060708); },
         Bytes({0xF8, 0xF8, 0xF9, 0xFA, 0xFB, 0xFC, 0xFD, 0xFE}),
         [](auto& r) { EXPECT_EQ(r.ReadInt64(), -0x0102030405060708); }},
        {"uint64", [](auto& w) { w.WriteUInt64(0x8000000000000001ull); }, Bytes({1, 0, 0, 0, 0, 0, 0, 0x80}),
         [](auto& r) { EXPECT_EQ(r.ReadUInt64(), 0x8000000000000001ull); }},
        {"single", [](auto& w) { w.WriteSingle(1.0f); }, Bytes({0, 0, 0x80, 0x3F}),
         [](auto& r) { EXPECT_EQ(r.ReadSingle(), 1.0f); }},
        {"double", [](auto& w) { w.WriteDouble(-2.5); }, Bytes({0, 0, 0, 0, 0, 0, 0x04, 0xC0}),
         [](auto& r) { EXPECT_EQ(r.ReadDouble(), -2.5); }},
        {"boolean", [](auto& w) { w.WriteBoolean(true); w.WriteBoolean(false); }, Bytes({1, 0}),
         [](auto& r) { EXPECT_TRUE(r.ReadBoolean()); EXPECT_FALSE(r.ReadBoolean()); }},
        {"bytes slice", [](auto& w) { w.WriteBytes(Bytes({1, 2, 3, 4}), 1, 2); }, Bytes({2, 3}),
         [](auto& r) { EXPECT_EQ(r.ReadBytes(2), Bytes({2, 3})); }},
        {"empty L2StrW", [](auto& w) { w.WriteL2StrW(""); }, Bytes({0, 0}),
         [](auto& r) { EXPECT_EQ(r.ReadL2StrW(), ""); }},
        {"L2StrW abc", [](auto& w) { w.WriteL2StrW("abc"); }, Bytes({6, 0, 0x61, 0, 0x62, 0, 0x63, 0}),
         [](auto& r) { EXPECT_EQ(r.ReadL2StrW(), "abc"); }},
        {"L2StrW counts bytes", [](auto& w) { w.WriteL2StrW("中😀"); },
         Bytes({6, 0, 0x2D, 0x4E, 0x3D, 0xD8, 0x00, 0xDE}), [](auto& r) { EXPECT_EQ(r.ReadL2StrW(), "中😀"); }},
        {"L2StrA abc", [](auto& w) { w.WriteL2StrA("abc"); }, Bytes({3, 0, 0x61, 0x62, 0x63}),
         [](auto& r) { EXPECT_EQ(r.ReadL2StrA(), "abc"); }},
        {"L2StrA non-ASCII", [](auto& w) { w.WriteL2StrA("caf\xC3\xA9"); }, Bytes({4, 0, 0x63, 0x61, 0x66, 0x3F}),
         [](auto& r) { EXPECT_EQ(r.ReadL2StrA(), "caf?"); }},
        {"U8 string", [&](auto& w) { w._WriteU8LString("hi", utf8); }, Bytes({2, 0x68, 0x69}),
         [&](auto& r) { EXPECT_EQ(r._ReadU8LString(utf8), "hi"); }},
        {"U32 string", [&](auto& w) { w._WriteU32LString("\xC3\xA9", utf8); }, Bytes({2, 0, 0, 0, 0xC3, 0xA9}),
         [&](auto& r) { EXPECT_EQ(r._ReadU32LString(utf8), "\xC3\xA9"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto bytes = Written(c.write);
        EXPECT_EQ(bytes, c.bytes);
        // The read runs on the bytes just written, not on the expected ones from the table.
        LuaMemoryStream ms(bytes);
        ms.SeekBegin(0);
        LuaBinaryReader reader(ms);
        c.readBack(reader);
        // Position equal to Length shows that the read consumed the whole field, prefix included.
        // A read that returned the right value but stopped early or ran on would spoil the next
        // field.
        EXPECT_EQ(ms.Position(), ms.Length());
    }
}

TEST(BinaryFormat, CodePageStringsRoundTrip) {
    const TextEncoding big5 = TextEncoding::Get("big5");
    LuaMemoryStream ms;
    // Writer and reader are temporaries here, so the stream has to survive the end of both.
    LuaBinaryWriter(ms)._WriteU16LString("中文", big5);
    EXPECT_EQ(ms.Length(), 6);  // two bytes per character plus the prefix
    ms.SeekBegin(0);
    EXPECT_EQ(LuaBinaryReader(ms)._ReadU16LString(big5), "中文");
    // An unknown name throws instead of quietly falling back to some other encoding.
    EXPECT_THROW(TextEncoding::Get("no-such-encoding"), std::invalid_argument);
}

// One row of the decoding table. Input is given as raw bytes, so malformed text can be tested
// without a writer, and text holds the expected result in UTF-8.
struct ReadCase {
    const char* name;
    std::vector<uint8_t> bytes;
    std::function<std::string(LuaBinaryReader&)> read;
    std::string text;
};

TEST(BinaryFormat, StringReadsDecodeAsSpecified) {
    const TextEncoding ascii = TextEncoding::Ascii();
    // In the NUL row the prefix 6 covers three units, 61 00, 00 00 and 62 00, and the result ends
    // before the zero unit. In the odd row 3 bytes hold one whole unit and half of another, and
    // the half becomes U+FFFD (EF BF BD), as does the lone surrogate D800. ReadString takes its
    // size from the argument and not from a prefix, so 2 out of "ABC" gives "AB".
    const std::vector<ReadCase> cases = {
        {"byte 0xE9 in ASCII", Bytes({1, 0, 0xE9}), [](auto& r) { return r.ReadL2StrA(); }, "?"},
        {"embedded NUL cuts the text", Bytes({6, 0, 0x61, 0, 0, 0, 0x62, 0}), [](auto& r) { return r.ReadL2StrW(); },
         "a"},
        {"odd UTF-16 byte", Bytes({3, 0, 0x61, 0, 0x62}), [](auto& r) { return r.ReadL2StrW(); }, "a\xEF\xBF\xBD"},
        {"lone surrogate", Bytes({2, 0, 0x00, 0xD8}), [](auto& r) { return r.ReadL2StrW(); }, "\xEF\xBF\xBD"},
        {"ReadString 0", Bytes({}), [&](auto& r) { return r.ReadString(0, ascii); }, ""},
        {"ReadString 2", Bytes({0x41, 0x42, 0x43}), [&](auto& r) { return r.ReadString(2, ascii); }, "AB"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LuaMemoryStream ms(c.bytes);
        ms.SeekBegin(0);
        LuaBinaryReader reader(ms);
        EXPECT_EQ(c.read(reader), c.text);
    }
}

// The writer emits 1 for true, but the reader must not compare with 1: 0x7F has to count as true
// as well.
TEST(BinaryFormat, BooleanReadsAnyNonZeroByteAsTrue) {
    LuaMemoryStream ms(Bytes({0x7F}));
    ms.SeekBegin(0);
    EXPECT_TRUE(LuaBinaryReader(ms).ReadBoolean());
}

// Both strings pass through one reader, the longer one first. A result built from more than the
// latest count would come out as "zbc".
TEST(BinaryFormat, LaterStringReadReplacesTheEarlierOne) {
    LuaMemoryStream ms(Bytes({3, 0, 0x61, 0x62, 0x63, 1, 0, 0x7A}));
    ms.SeekBegin(0);
    LuaBinaryReader reader(ms);
    EXPECT_EQ(reader.ReadL2StrA(), "abc");
    EXPECT_EQ(reader.ReadL2StrA(), "z");  // no tail of "abc" left over
}

}  // namespace
}  // namespace Kestrune::IO
