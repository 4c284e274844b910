/*
 * Holds the digest, iteration, wildcard and path helpers to fixed answers. Texts go in through
 * Bytes, which views the characters without copying them, so the text must outlive the call. The
 * digests are compared with published values, and the path check is tried both as a yes-or-no
 * answer and in the form that throws.
 */
#include "kestrune/resources/packages/asset_utility.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "kestrune/resources/packages/safe_path.h"

namespace Kestrune::Resource {
namespace {

std::span<const uint8_t> Bytes(std::string_view s) { return {reinterpret_cast<const uint8_t*>(s.data()), s.size()}; }

TEST(AssetUtilityTest, Md5MatchesRfc1321InUpperCaseHex) {
    // The last input is 80 bytes, longer than MD5's 64-byte block, so state has to carry over
    // between blocks.
    const std::pair<const char*, const char*> cases[] = {
        {"", "D41D8CD98F00B204E9800998ECF8427E"},
        {"a", "0CC175B9C0F1B6A831C399E269772661"},
        {"abc", "900150983CD24FB0D6963F7D28E17F72"},
        {"message digest", "F96B697D7CB7938D525A2F31AAF161D0"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57EDF4A22BE3C955AC49DA2E2107B67A"},
    };
    for (const auto& [input, digest] : cases) EXPECT_EQ(AssetUtility::GetMD5(Bytes(input)), digest) << input;
}

TEST(AssetUtilityTest, CrcOfRangesAndRunningValue) {
    const std::string_view check = "123456789";
    // An offset and a length follow the bytes; a length of 0 or -1 means up to the end. Offset 4
    // skips the x's, and length 9 leaves out the zz.
    EXPECT_EQ(AssetUtility::GetCRC(Bytes(check), 0, 0), 0xCBF43926u);
    EXPECT_EQ(AssetUtility::GetCRC(Bytes(check), 0, -1), 0xCBF43926u);
    EXPECT_EQ(AssetUtility::GetCRC(Bytes("xxxx123456789"), 4, 0), 0xCBF43926u);
    EXPECT_EQ(AssetUtility::GetCRC(Bytes("123456789zz"), 0, 9), 0xCBF43926u);
    EXPECT_EQ(AssetUtility::GetCRC(Bytes(""), 0, 0), 0u);
    EXPECT_THROW(AssetUtility::GetCRC(Bytes("abc"), 4, 0), std::out_of_range);

    AssetUtility::CRC crc;
    crc.Init();
    crc.Update(Bytes(check), 0, 4);
    for (char c : check.substr(4)) crc.UpdateByte(static_cast<uint8_t>(c));
    EXPECT_EQ(crc.GetDigest(), 0xCBF43926u);
}

TEST(AssetUtilityTest, SafeIterationNotifiesASnapshotWhileTheMapChanges) {
    std::map<int, int> users{{1, 10}, {2, 20}, {3, 30}};
    std::vector<int> seen;
    // The first call already erases key 3 and adds key 4, yet 30 + 7 = 37 is still seen and 47 is
    // not.
    AssetUtility::SafeIteration(users, 7, [&](int value, int sender) {
        seen.push_back(value + sender);
        users.erase(3);
        users[4] = 40;
    });
    EXPECT_EQ(seen, (std::vector<int>{17, 27, 37}));
    EXPECT_EQ(users.size(), 3u);
}

TEST(AssetUtilityTest, SearchPatternWildcards) {
    EXPECT_TRUE(MatchesSearchPattern("a.dat", "*"));
    EXPECT_TRUE(MatchesSearchPattern("a.dat", "*.dat"));
    EXPECT_TRUE(MatchesSearchPattern("ab.dat", "a?.dat"));
    EXPECT_FALSE(MatchesSearchPattern("a.txt", "*.dat"));
}

TEST(SafePathTest, RejectsPathsThatLeaveTheirRoot) {
    // Two dots are refused only as a whole component, so a..b passes, but a/.. fails although it
    // stays inside the root. Backslashes separate components too.
    const std::pair<const char*, bool> cases[] = {
        {"a/b.bin", true}, {"a..b/c", true}, {"..a", true}, {"x/./y", true},
        {"", false}, {"../x", false}, {"a/../../x", false}, {"a\\..\\x", false}, {"/etc/passwd", false},
        {"\\x", false}, {"C:x", false}, {"..", false}, {"a/..", false},
    };
    for (const auto& [path, safe] : cases) EXPECT_EQ(IsSafeRelativePath(path), safe) << path;
    EXPECT_THROW(EnsureSafeRelativePath("../x", "package"), UnsafePathError);
}

}  // namespace
}  // namespace Kestrune::Resource
