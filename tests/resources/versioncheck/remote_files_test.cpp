/*
 * Feeds literal JSON to the parsers of the remote files and checks what they accept. The two list
 * parsers report bad input as an empty optional, while ParseRemoteConfig throws.
 */
#include <gtest/gtest.h>

#include "kestrune/resources/startup/remote_config.h"
#include "kestrune/resources/versioncheck/remote_files.h"

namespace Kestrune::Resource {
namespace {

TEST(RemoteFilesTest, DeliveryNetworkLists) {
    // One bad element, such as a blank URL or a bare number, rejects the complete list, and so
    // does an empty array.
    const std::pair<const char*, bool> cases[] = {
        {R"([{"Name":"a","URL":"http://a/"},{"name":"b","url":"http://b/"}])", true},
        {R"([{"Name":"a","URL":"http://a/"},{"Name":"b","URL":"   "}])", false},
        {R"([{"Name":"a","URL":"http://a/"}, 3])", false},
        {"[]", false},
        {"not json", false},
        {R"({"Name":"a","URL":"http://a/"})", false},
    };
    for (const auto& [text, valid] : cases) EXPECT_EQ(ParseCDNList(text).has_value(), valid) << text;
    // A UTF-8 byte order mark before the JSON is skipped.
    EXPECT_EQ(ParseCDNList("\xEF\xBB\xBF[{\"Name\":\"x\",\"URL\":\"u\"}]")->at(0).Name, "x");
}

TEST(RemoteFilesTest, VersionFiles) {
    // Entries sharing an AppVersion are accepted, and the first in the text stays at the front.
    const auto list = ParseVersionFile(R"([{"AppVersion":"1","ResourceVersion":"a"},{"AppVersion":"1","ResourceVersion":"b"}])");
    ASSERT_TRUE(list);
    EXPECT_EQ(list->front().ResourceVersion, "a");
    EXPECT_FALSE(ParseVersionFile("[]"));
    EXPECT_FALSE(ParseVersionFile(""));
    EXPECT_FALSE(ParseVersionFile("{}"));
}

TEST(RemoteConfigTest, AbsentCountsReadAsOneAndOptionalsStayUnset) {
    // The lower-case key still sets GetTimeoutRetry, null counts as unset, and a negative number
    // is kept.
    const RemoteConfig config = ParseRemoteConfig(R"({"DefaultConnectionLimit":null,"gettimeoutretry":-3})");
    EXPECT_EQ(config.MaxQueuedHttpRequest, 1);
    EXPECT_EQ(config.NeedEnqueueHttpRequest, 1);
    EXPECT_FALSE(config.DefaultConnectionLimit);
    EXPECT_EQ(config.GetTimeoutRetry, -3);
    EXPECT_FALSE(config.DownloadTimeoutRetry);
    EXPECT_THROW(ParseRemoteConfig("[1]"), std::invalid_argument);
    EXPECT_THROW(ParseRemoteConfig(R"({"MaxQueuedHttpRequest":"x"})"), std::invalid_argument);
}

}  // namespace
}  // namespace Kestrune::Resource
