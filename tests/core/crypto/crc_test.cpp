/*
 * Checks CRC-32 against known values and shows that a checksum can be built up buffer by buffer.
 */
#include "kestrune/core/crypto/crc.h"

#include <gtest/gtest.h>

#include "tests/core/crypto/test_bytes.h"

namespace {

using KesTest::Text;
using Kestrune::Event::CRC;

TEST(CRC, KnownValues) {
    EXPECT_EQ(CRC::GetCrc32(0, Text("123456789")), 0xCBF43926u);
    EXPECT_EQ(CRC::GetCrc32(0, {}), 0u);
    EXPECT_EQ(CRC::GetCrc32(0, Text("The quick brown fox jumps over the lazy dog")), 0x414FA339u);
}

TEST(CRC, ChainsAcrossBuffers) {
    const auto whole = Text("hello, chained checksum world");
    // Both ends are included, so an empty buffer before or after must leave the checksum
    // unchanged.
    for (size_t split = 0; split <= whole.size(); ++split) {
        const std::span<const uint8_t> all(whole);
        EXPECT_EQ(CRC::GetCrc32(CRC::GetCrc32(0, all.first(split)), all.subspan(split)),
                  CRC::GetCrc32(0, all));
    }
}

}  // namespace
