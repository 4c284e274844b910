/*
 * Pins how LuaMemoryStream keeps position, length and buffer, and how
 * OptimizeLuaMemoryStreamGetData gives a view of the bytes from the position onward without moving
 * it. At position zero the view points into the stream's own buffer. From later positions the
 * bytes go into one array shared between streams, so such a view holds its content only until the
 * next call of that kind.
 */
#include <gtest/gtest.h>

#include "kestrune/core/io/lua_binary_reader.h"
#include "kestrune/core/io/lua_memory_stream.h"
#include "tests/core/io/stream_test_support.h"

namespace Kestrune::IO {
namespace {

using Testing::Bytes;

const std::vector<uint8_t> kTen = Bytes({0, 1, 2, 3, 4, 5, 6, 7, 8, 9});

TEST(LuaMemoryStream, StartsAtTheEndOfItsData) {
    // Takes 4 bytes from offset 2, so the stream holds 2, 3, 4, 5 and stands at 4, where a read
    // finds nothing until it is rewound.
    LuaMemoryStream ms(kTen, 2, 4);
    EXPECT_EQ(ms.Length(), 4);
    EXPECT_EQ(ms.Position(), 4);
    EXPECT_THROW(LuaBinaryReader(ms).ReadByte(), EndOfStreamError);
    ms.SeekBegin(0);
    EXPECT_EQ(LuaBinaryReader(ms).ReadByte(), 2);
    EXPECT_EQ(ms.Buffer().size(), 256u);  // spare capacity is part of `buffer`
    // Offset 8 plus count 3 is 11, one more than the source holds.
    EXPECT_THROW(LuaMemoryStream(kTen, 8, 3), std::out_of_range);
}

TEST(LuaMemoryStream, DataFromThePosition) {
    LuaMemoryStream ms(kTen);
    ms.SeekBegin(4);
    EXPECT_EQ(ms.Data(), Bytes({4, 5, 6, 7, 8, 9}));
    // A position past the end is allowed and simply yields no data.
    ms.SeekBegin(12);
    EXPECT_TRUE(ms.Data().empty());
}

TEST(LuaMemoryStream, SeekingAndLength) {
    LuaMemoryStream ms(kTen);
    ms.SeekEnd(-3);
    EXPECT_EQ(ms.Position(), 7);
    ms.SeekCurrent(-2);
    EXPECT_EQ(ms.Position(), 5);
    // From position 5 this would land on -1, before the start.
    EXPECT_THROW(ms.SeekCurrent(-6), IOError);
    EXPECT_THROW(ms.SetPosition(-1), std::out_of_range);
    // Shortening also pulls the position back, from 5 to the new end at 2.
    ms.SetLength(2);
    EXPECT_EQ(ms.Position(), 2);
    ms.SetLength(5);  // growing fills with zero, not with the old bytes
    ms.SeekBegin(0);
    EXPECT_EQ(ms.Data(), Bytes({0, 1, 0, 0, 0}));
    ms.SeekBegin(7);
    // The length is 5 here, so writing at 7 extends it to 8 and bytes 5 and 6 become the gap.
    ms.Write(Bytes({9}), 0, 1);  // past the end: the gap reads as zero
    ms.SeekBegin(0);
    EXPECT_EQ(ms.Data(), Bytes({0, 1, 0, 0, 0, 0, 0, 9}));
    ms.Close();
    EXPECT_THROW(ms.Length(), IOError);
}

TEST(OptimizeLuaMemoryStreamGetData, PositionZeroUsesTheStreamsOwnArray) {
    LuaMemoryStream ms(kTen);
    ms.SeekBegin(0);
    const auto view = OptimizeLuaMemoryStreamGetData(&ms);
    EXPECT_EQ(std::vector<uint8_t>(view.begin(), view.end()), kTen);
    EXPECT_EQ(view.data(), ms.Buffer().data());
    EXPECT_EQ(ms.Position(), 0);
}

TEST(OptimizeLuaMemoryStreamGetData, LaterPositionsShareOnePowerOfTwoArray) {
    LuaMemoryStream ms(kTen);
    ms.SeekBegin(3);
    const auto first = OptimizeLuaMemoryStreamGetData(&ms);
    EXPECT_EQ(std::vector<uint8_t>(first.begin(), first.end()), Bytes({3, 4, 5, 6, 7, 8, 9}));
    // Seven bytes remain from position 3, and the array size is rounded up to 8.
    EXPECT_EQ(LuaMemoryStream::TempBuffer().size(), 8u);
    EXPECT_EQ(ms.Position(), 3);
    LuaMemoryStream other(kTen);
    other.SeekBegin(5);
    const auto second = OptimizeLuaMemoryStreamGetData(&other);
    // Five bytes also round up to 8, so the array is reused and first now shows the other stream's
    // bytes.
    EXPECT_EQ(second.data(), first.data());
    EXPECT_EQ(std::vector<uint8_t>(second.begin(), second.end()), Bytes({5, 6, 7, 8, 9}));
    other.SeekBegin(11);
    EXPECT_TRUE(OptimizeLuaMemoryStreamGetData(&other).empty());
}

TEST(OptimizeLuaMemoryStreamGetData, NilArgument) {
    try {
        OptimizeLuaMemoryStreamGetData(nullptr);
        FAIL();
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "attempt to index data on a nil value");
    }
}

// Zero stays zero and exact powers map to themselves. The result is 64 bits wide because
// 0xFFFFFFFF rounds up to 2^32, which 32 bits cannot hold.
TEST(LuaMemoryStream, NextPowerOf2) {
    const std::pair<uint32_t, uint64_t> cases[] = {
        {0, 0}, {1, 1}, {2, 2}, {3, 4}, {7, 8}, {1024, 1024}, {1025, 2048},
        {(1u << 30) + 1, 1ull << 31}, {0xFFFFFFFFu, 1ull << 32},
    };
    for (const auto& [n, expected] : cases) EXPECT_EQ(LuaMemoryStream::nextPowerOf2(n), expected) << n;
}

}  // namespace
}  // namespace Kestrune::IO
