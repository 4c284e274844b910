/*
 * Compares two ways of getting a CRC with AssetUtility::GetCRC over the same bytes. FileCrcText
 * reads a file from disk and gives the digest as decimal text, while StreamCrc is fed chunks with
 * their offsets and may have no digest to give. Both tests use seeded random bytes, so a failure
 * repeats.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "kestrune/resources/packages/asset_utility.h"
#include "kestrune/resources/patcher/file_check.h"

namespace Kestrune::Resource {
namespace {
namespace fs = std::filesystem;

TEST(FileCheckTest, CrcTextMatchesTheAssetUtilityDigest) {
    const fs::path path = fs::temp_directory_path() / ("kes-file-check-" + std::to_string(::getpid()));
    std::mt19937 random(3);
    // Sizes on and beside 16, 64, 128 and 262144 catch mistakes at the edges of block-wise reading
    // or hashing.
    for (const size_t size : {size_t(0), size_t(1), size_t(15), size_t(16), size_t(17), size_t(63), size_t(64),
                              size_t(65), size_t(79), size_t(80), size_t(127), size_t(128), size_t(143), size_t(1000), size_t(262143),
                              size_t(262144), size_t(262161), size_t(600001)}) {
        std::vector<uint8_t> bytes(size);
        for (auto& b : bytes) b = static_cast<uint8_t>(random());
        // The stream is a temporary, so it is flushed and closed at the semicolon, before
        // FileCrcText opens the file. Opening it also drops what the previous size left there.
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                     static_cast<std::streamsize>(bytes.size()));
        EXPECT_EQ(FileCrcText(path.string()), std::to_string(AssetUtility::GetCRC(bytes, 0, 0))) << size;
    }
    fs::remove(path);
    EXPECT_THROW(FileCrcText(path.string()), std::runtime_error);
}

// The digest of a download taken from its chunks is known only when they covered the file in
// order from offset 0; a chunk at 0 starts over.
TEST(FileCheckTest, StreamCrcKnowsTheDigestOnlyOfChunksInOrderFromZero) {
    std::vector<uint8_t> bytes(100'000);
    std::mt19937 random(5);
    for (auto& b : bytes) b = static_cast<uint8_t>(random());
    const uint32_t whole = AssetUtility::GetCRC(bytes, 0, 0);
    const int64_t size = static_cast<int64_t>(bytes.size());
    using Chunks = std::vector<std::pair<int64_t, int64_t>>;  // offset, length
    // The resumed case reaches the end of the file, but bytes 0 to 39 were never seen, so there is
    // no digest. With no chunks at all, even a length of 0 has none.
    const struct {
        const char* what;
        Chunks chunks;
        int64_t length;
        bool known;
    } cases[] = {
        {"in order", {{0, 10240}, {10240, 37}, {10277, size - 10277}}, size, true},
        {"one chunk", {{0, size}}, size, true},
        {"resumed", {{40, size - 40}}, size, false},
        {"gap", {{0, 1000}, {2000, size - 2000}}, size, false},
        {"started over", {{0, 5000}, {0, 70000}, {70000, size - 70000}}, size, true},
        {"short", {{0, 1000}}, size, false},
        {"none", {}, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        StreamCrc crc;
        for (const auto& [offset, length] : c.chunks) crc.Add(offset, bytes.data() + offset, static_cast<size_t>(length));
        const auto digest = crc.Digest(c.length);
        // Leaves the test on a mismatch, so an empty optional is never read below.
        ASSERT_EQ(digest.has_value(), c.known);
        if (c.known) EXPECT_EQ(*digest, whole);
    }
}

}  // namespace
}  // namespace Kestrune::Resource
