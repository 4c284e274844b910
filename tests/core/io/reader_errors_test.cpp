/*
 * Drives LuaBinaryReader and LuaBinaryWriter to their limits: bad sizes, data that ends early,
 * closed objects, short reads and growing buffers. The exception type tells the cases apart:
 * out_of_range for an impossible size or slice, EndOfStreamError for data that runs out, IOError
 * for something closed, and length_error for text too long for its prefix. ReadBytes is the
 * exception, as it returns what is left instead of failing.
 */
#include <gtest/gtest.h>

#include "kestrune/core/io/lua_binary_reader.h"
#include "kestrune/core/io/lua_binary_writer.h"
#include "kestrune/core/io/lua_memory_stream.h"
#include "tests/core/io/stream_test_support.h"

namespace Kestrune::IO {
namespace {

using Testing::Bytes;

// A new stream stands at its end, so a field read without this rewind would fail at once.
LuaMemoryStream AtStart(const std::vector<uint8_t>& bytes) {
    LuaMemoryStream ms(bytes);
    ms.SeekBegin(0);
    return ms;
}

TEST(ReaderErrors, InvalidStringSizes) {
    const TextEncoding ascii = TextEncoding::Ascii();
    // The prefix is 0x80000000 in little-endian order, which is negative as a signed 32-bit size.
    auto ms = AtStart(Bytes({0x00, 0x00, 0x00, 0x80, 0x41}));
    LuaBinaryReader reader(ms);
    // The inner handler checks the message and rethrows, so that EXPECT_THROW can still check the
    // type.
    EXPECT_THROW(
        {
            try {
                reader._ReadU32LString(ascii);
            } catch (const std::out_of_range& e) {
                EXPECT_STREQ(e.what(), "Invalid string size");
                throw;
            }
        },
        std::out_of_range);
    EXPECT_THROW(reader.ReadString(-1, ascii), std::out_of_range);
}

TEST(ReaderErrors, PrefixBeyondTheDataFailsWithoutGrowingBuffers) {
    const TextEncoding ascii = TextEncoding::Ascii();
    // The prefixes claim 0x7FFFFFFF and 0x00100000 bytes, but two and none follow. Buffers that
    // stay at 1024 show that a damaged prefix cannot cause a huge allocation.
    for (const auto& bytes : {Bytes({0xFF, 0xFF, 0xFF, 0x7F, 0x41, 0x42}), Bytes({0x00, 0x00, 0x10, 0x00})}) {
        auto ms = AtStart(bytes);
        LuaBinaryReader reader(ms);
        EXPECT_THROW(reader._ReadU32LString(ascii), EndOfStreamError);
        EXPECT_EQ(reader.ByteBufferSize(), 1024u);
        EXPECT_EQ(reader.CharBufferSize(), 1024u);
    }
    auto ms = AtStart(Bytes({5, 0, 0x41}));
    EXPECT_THROW(LuaBinaryReader(ms).ReadL2StrA(), EndOfStreamError);
    auto fixed = AtStart(Bytes({0x41}));
    EXPECT_THROW(LuaBinaryReader(fixed).ReadString(2, ascii), EndOfStreamError);
}

TEST(ReaderErrors, FixedWidthReadPastTheEndFails) {
    auto ms = AtStart(Bytes({1, 2, 3}));
    LuaBinaryReader reader(ms);
    EXPECT_THROW(reader.ReadInt32(), EndOfStreamError);
    auto empty = AtStart({});
    EXPECT_THROW(LuaBinaryReader(empty).ReadByte(), EndOfStreamError);
}

TEST(ReaderErrors, ReadBytesReturnsWhatRemains) {
    auto ms = AtStart(Bytes({1, 2, 3}));
    LuaBinaryReader reader(ms);
    EXPECT_THROW(reader.ReadBytes(-1), std::out_of_range);
    // The rejected call above consumed nothing, so all three bytes are still there.
    EXPECT_EQ(reader.ReadBytes(0x7FFFFFFF), Bytes({1, 2, 3}));  // no allocation of the count asked for
    EXPECT_TRUE(reader.ReadBytes(4).empty());
}

TEST(ReaderErrors, ClosedReaderAndClosedStream) {
    auto ms = AtStart(Bytes({1, 2}));
    LuaBinaryReader reader(ms);
    // Closing the reader detaches only the reader: its reads fail, while the stream keeps its
    // position and can still be used.
    reader.Close();
    EXPECT_THROW(reader.ReadByte(), IOError);
    EXPECT_EQ(ms.Position(), 0);  // the stream stays open
    ms.Close();
    EXPECT_THROW(LuaBinaryReader{ms}, IOError);
}

// The source gives at most one byte for each Read, so the reader has to loop until a field is
// complete. The long string comes before "abc" so that leftovers in a reused buffer would show.
TEST(ShortReads, EveryFieldArrivesWhole) {
    LuaMemoryStream source;
    {
        LuaBinaryWriter w(source);
        w.WriteL2StrW("a long first string");
        w.WriteInt32(-123456);
        w.WriteL2StrW("abc");
        w.WriteDouble(3.25);
        w._WriteU32LString("xyz", TextEncoding::Utf8());
    }
    // No rewind is needed here, because the wrapped stream starts at its first byte, unlike
    // LuaMemoryStream.
    Testing::TrickleHolder trickle({source.Buffer().begin(), source.Buffer().begin() + source.Length()});
    LuaBinaryReader reader(trickle);
    EXPECT_EQ(reader.ReadL2StrW(), "a long first string");
    EXPECT_EQ(reader.ReadInt32(), -123456);
    EXPECT_EQ(reader.ReadL2StrW(), "abc");
    EXPECT_EQ(reader.ReadDouble(), 3.25);
    EXPECT_EQ(reader._ReadU32LString(TextEncoding::Utf8()), "xyz");
    EXPECT_EQ(reader.ReadBytes(10), std::vector<uint8_t>{});
}

TEST(WriterBuffer, GrowsByDoublingToFitFourBytesPerUnit) {
    LuaMemoryStream ms;
    LuaBinaryWriter writer(ms);
    writer.WriteL2StrW(std::string(3000, 'x'));
    // 3000 units at four bytes each need 12000, and 16384 is the first power of two that fits.
    // Only 6000 bytes are actually written.
    EXPECT_EQ(writer.ByteBufferSize(), 16384u);
    EXPECT_EQ(ms.Length(), 2 + 6000);
}

// A one-byte prefix counts up to 255 and a two-byte prefix up to 65535. The length has to be
// checked before the prefix goes out, or a failed call would leave a stray prefix in the stream.
// At exactly 255 the text fits, and the prefix makes it 256 bytes.
TEST(WriterBuffer, PrefixOverflowWritesNothing) {
    LuaMemoryStream ms;
    LuaBinaryWriter writer(ms);
    EXPECT_THROW(writer._WriteU8LString(std::string(256, 'x'), TextEncoding::Ascii()), std::length_error);
    EXPECT_THROW(writer.WriteL2StrA(std::string(65536, 'x')), std::length_error);
    EXPECT_EQ(ms.Length(), 0);
    writer._WriteU8LString(std::string(255, 'x'), TextEncoding::Ascii());
    EXPECT_EQ(ms.Length(), 256);
}

TEST(WriterBuffer, WriteBytesChecksTheSlice) {
    LuaMemoryStream ms;
    LuaBinaryWriter writer(ms);
    const auto data = Bytes({1, 2, 3});
    // Offset 2 plus count 2 is 4, beyond the three bytes given.
    EXPECT_THROW(writer.WriteBytes(data, 2, 2), std::out_of_range);
    EXPECT_THROW(writer.WriteBytes(data, -1, 1), std::out_of_range);
    EXPECT_EQ(ms.Length(), 0);
}

}  // namespace
}  // namespace Kestrune::IO
