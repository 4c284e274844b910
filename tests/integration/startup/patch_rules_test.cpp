/*
 * Checks the pure rules behind the patch screen, with no runtime or UI: how much free space a
 * download needs, which store links may be opened, and which store record fits a platform.
 */
#include <gtest/gtest.h>

#include "kestrune/resources/patchscreen/app_download_info.h"
#include "kestrune/resources/patchscreen/download_space.h"

namespace Kestrune::Tests {
namespace {

using namespace Kestrune::Resource;

TEST(DownloadSpace, NeededMegabytesRoundsUpAndAddsTheMargin) {
    // The size is rounded up to whole megabytes and 512 is added: 1048577 bytes count as 2, so 514
    // are needed.
    const std::pair<int64_t, int64_t> cases[] = {{1, 513}, {1048576, 513}, {1048577, 514}, {10 * 1048576, 522}};
    for (auto [size, needed] : cases) EXPECT_EQ(NeededMegabytes(size), needed) << size;
    // Having exactly the needed amount is enough.
    EXPECT_TRUE(EnoughSpace(513, 1048576));
    EXPECT_FALSE(EnoughSpace(512, 1048576));
}

TEST(StoreLink, OnlyWebAddressesAreAccepted) {
    // The scheme must be http or https in either case, the host must not be empty, and a space
    // rules the link out.
    const std::pair<const char*, bool> cases[] = {
        {"https://store.test/app", true}, {"HTTP://store.test", true},  {"http://", false},
        {"http:///path", false},          {"ftp://store.test", false},  {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},   {"store.test/app", false},    {"https://a b", false},
        {"", false},
    };
    for (auto [url, ok] : cases) EXPECT_EQ(IsWebUrl(url), ok) << url;
}

TEST(StoreLink, FirstRecordOfThePlatformIgnoringCase) {
    const auto records = ParseAppDownloadInfo(
        R"([{"Platform": "ios", "Url": "https://a.test"}, {"Platform": "LINUX", "Url": "https://b.test"},
            {"Platform": "linux", "Url": "https://c.test"}])");
    // The LINUX record comes first and wins, although a later one matches the case better.
    EXPECT_EQ(FindStoreUrl(records, "Linux"), "https://b.test");
    EXPECT_EQ(FindStoreUrl(records, "android"), std::nullopt);
    // The top level must be an array and its elements objects; otherwise parsing throws.
    EXPECT_THROW(ParseAppDownloadInfo(R"({"Platform": "linux"})"), std::invalid_argument);
    EXPECT_THROW(ParseAppDownloadInfo("[1]"), std::invalid_argument);
}

}  // namespace
}  // namespace Kestrune::Tests
