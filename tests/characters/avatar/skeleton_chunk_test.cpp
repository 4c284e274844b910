/*
 * These tests fix the binary form of a skeleton chunk: a bone list followed by a node list. Each
 * list starts with a four-byte little-endian count, and an entry is a length-prefixed name
 * followed by ten floats for position, rotation and scale. One test compares the writer's output
 * byte for byte, others pass lists through writer and reader, and the last expects
 * SkeletonChunkError for damaged input.
 */
#include "kestrune/characters/avatar/skeleton_chunk.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace Kestrune::Character {
namespace {

// The floats are copied in the machine's own byte order, which agrees with the chunk on
// little-endian machines.
std::vector<uint8_t> FloatBytes(std::initializer_list<float> values) {
    std::vector<uint8_t> out;
    for (float f : values) {
        uint8_t b[4];
        std::memcpy(b, &f, 4);
        out.insert(out.end(), b, b + 4);
    }
    return out;
}

TEST(SkeletonChunkTest, OneEntryIsWrittenByteForByte) {
    const BoneSkeleton bip{"Bip01", {0, 1, 0}, {0, 0, 0, 1}, {1, 1, 1}};
    const std::vector<uint8_t> chunk = WriteSkeletonChunk(std::vector{bip}, {});
    std::vector<uint8_t> entry = {0x05, 'B', 'i', 'p', '0', '1'};
    const auto floats = FloatBytes({0, 1, 0, 0, 0, 0, 1, 1, 1, 1});
    entry.insert(entry.end(), floats.begin(), floats.end());
    // One length byte, five letters and ten floats of four bytes make 46. With the two counts
    // around it the chunk is 54 bytes long.
    ASSERT_EQ(entry.size(), 46u);
    std::vector<uint8_t> expected = {1, 0, 0, 0};
    expected.insert(expected.end(), entry.begin(), entry.end());
    // The empty node list still writes its count, so a reader can rely on two counts being
    // present.
    expected.insert(expected.end(), {0, 0, 0, 0});
    EXPECT_EQ(chunk, expected);
}

TEST(SkeletonChunkTest, TwoEmptyListsAreEightZeroBytes) {
    EXPECT_EQ(WriteSkeletonChunk({}, {}), std::vector<uint8_t>(8, 0));
    const SkeletonLists lists = ReadSkeletonChunk(std::vector<uint8_t>(8, 0));
    EXPECT_TRUE(lists.boneInfo.empty());
    EXPECT_TRUE(lists.globalInfo.empty());
}

TEST(SkeletonChunkTest, ListsRoundTrip) {
    const std::vector<BoneSkeleton> bones = {{"Bip01", {0, 1, 0}, {0, 0, 0, 1}, {1, 1, 1}},
                                             {"骨骼", {1.5f, -2, 3}, {0.5f, 0.5f, 0.5f, 0.5f}, {2, 2, 2}},
                                             {"", {}, {0, 0, 0, 1}, {1, 1, 1}}};
    // A 200-byte name takes a two-byte length.
    const std::vector<BoneSkeleton> nodes = {{std::string(200, 'n'), {4, 5, 6}, {0, 1, 0, 0}, {1, 2, 3}},
                                             bones[1]};
    // Name lengths are stored seven bits at a time, lowest first, with the high bit meaning that
    // more follows: 200 becomes 0xC8 0x01. The Chinese name has more bytes than characters, and
    // the empty name is a lone zero length.
    const std::vector<uint8_t> chunk = WriteSkeletonChunk(bones, nodes);
    const SkeletonLists lists = ReadSkeletonChunk(chunk);
    EXPECT_EQ(lists.boneInfo, bones);
    EXPECT_EQ(lists.globalInfo, nodes);
}

TEST(SkeletonChunkTest, TruncatedAndHostileChunksAreRefused) {
    const std::vector<uint8_t> good =
        WriteSkeletonChunk(std::vector<BoneSkeleton>{{"Bip01", {}, {0, 0, 0, 1}, {1, 1, 1}}},
                           std::vector<BoneSkeleton>{{"Root", {}, {0, 0, 0, 1}, {1, 1, 1}}});
    // Each shorter prefix is tried, from no bytes up to one byte missing. Both lists hold an
    // entry, so a cut at any point removes something the counts promise.
    for (size_t cut = 0; cut < good.size(); ++cut) {
        const std::vector<uint8_t> truncated(good.begin(), good.begin() + cut);
        EXPECT_THROW(ReadSkeletonChunk(truncated), SkeletonChunkError) << "cut at " << cut;
    }
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    const Case hostile[] = {
        {"huge bone count", {0xff, 0xff, 0xff, 0x7f, 0, 0, 0, 0}},
        {"negative bone count", {0xff, 0xff, 0xff, 0xff, 0, 0, 0, 0}},
        {"huge node count", {0, 0, 0, 0, 0x00, 0x00, 0x00, 0x10}},
        {"name longer than the chunk",
         [] {
             // The five length bytes decode to 2147483647. The 60 padding bytes would be enough
             // for the ten floats, so the name length alone is what has to be refused.
             std::vector<uint8_t> b = {1, 0, 0, 0, 0xff, 0xff, 0xff, 0xff, 0x07};
             b.resize(b.size() + 60, 0);
             return b;
         }()},
        {"length of six bytes",
         [] {
             // The fifth byte still announces another one, but a 32-bit length never needs more
             // than five. The padding again rules out a plain lack of data as the cause.
             std::vector<uint8_t> b = {1, 0, 0, 0, 0x80, 0x80, 0x80, 0x80, 0x80, 0x01};
             b.resize(b.size() + 60, 0);
             return b;
         }()},
    };
    for (const Case& c : hostile) EXPECT_THROW(ReadSkeletonChunk(c.bytes), SkeletonChunkError) << c.what;
}

}  // namespace
}  // namespace Kestrune::Character
