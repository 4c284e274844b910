/*
 * Checks the JSON reader and writer for remote and local resource lists, and the parsers for the
 * line-based text lists. Each test takes its input from a literal, a container built in place or
 * one fixture file, passes it through a parser or writer and compares the result. Malformed lists
 * have to surface as ListFormatError, while harmless oddities such as unknown members are read
 * past.
 */
#include "kestrune/resources/lists/resource_container.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/log/log_capture.h"
#include "kestrune/resources/lists/text_lists.h"
#include "tests/resources/support/temp_folder.h"

namespace Kestrune::Resource {
namespace {

// Without KES_SOURCE_DIR the fixture is looked for relative to the working directory, which must
// then lie three levels below the source root.
std::string Fixture() {
    const char* dir = std::getenv("KES_SOURCE_DIR");
    return KesResourceTest::ReadText(std::string(dir ? dir : "../../..") + "/tests/fixtures/resources/local_list.json");
}

TEST(ResourceContainerTest, LocalListRoundTripsByteForByte) {
    const std::string text = Fixture();
    ASSERT_FALSE(text.empty());
    const LocalResourceContainer list = ParseLocalResourceContainer(text);
    ASSERT_EQ(list.ResourceInfos.size(), 2u);
    EXPECT_TRUE(list.ResourceInfos.at("z").Completed);
    // Comparing bytes also covers key order, indentation and line ends, which comparing parsed
    // objects would miss.
    EXPECT_EQ(WriteLocalResourceContainer(list), text);
}

TEST(ResourceContainerTest, WriterMatchesStandardTwoSpaceIndentation) {
    // The tab in the name makes the writer escape a control character.
    LocalResourceContainer list("X\tList.dat", "");
    const std::vector<std::string> deps{"d"};
    list.AddResourceInfo("b", LocalBundleInfo("b", "p/b", "42", 7, nullptr, &deps));
    list.AddResourceInfo("a", LocalBundleInfo("a\xE8\xB3\x87", "a", "1", 1));
    const std::string text = WriteLocalResourceContainer(list);
    // ordered_json keeps insertion order, so the members must come out in the order they are
    // assigned here; plain json would sort them.
    nlohmann::ordered_json j;
    j["Name"] = list.Name;
    j["Version"] = "";
    for (const auto& [key, r] : list.ResourceInfos)
        j["ResourceInfos"][key] = {{"Name", r.Name}, {"Path", r.Path}, {"Hash", r.Hash}, {"Size", r.Size},
                                   {"Assets", r.Assets}, {"Dependencies", r.Dependencies}, {"Completed", r.Completed}};
    // dump emits no byte order mark, so its three bytes are put in front by hand.
    EXPECT_EQ(text, "\xEF\xBB\xBF" + j.dump(2));
    EXPECT_EQ(ParseLocalResourceContainer(text), list);
}

TEST(ResourceContainerTest, ReadingIsLenient) {
    const ResourceContainer list = ParseResourceContainer(
        R"({"name": "L", "RESOURCEINFOS": {"k": {"path": "x.bin", "Size": 5, "Extra": 1}}, "Other": []})");
    EXPECT_EQ(list.Name, "L");
    const BundleInfo& r = list.ResourceInfos.at("k");
    EXPECT_EQ(r.Path, "x.bin");
    EXPECT_EQ(r.Size, 5);
    EXPECT_TRUE(r.Assets.empty());  // the [name] default belongs to the constructor only
    EXPECT_EQ(BundleInfo("n", "p", "h", 1).Assets, std::vector<std::string>{"n"});
}

TEST(ResourceContainerTest, BadListsFailClearly) {
    // Covers no text, a root that is not an object, wrong value types, paths that climb out, are
    // absolute, empty or absent, and a negative size.
    for (const char* text :
         {"", "[1]", "{\"ResourceInfos\": 3}", R"({"ResourceInfos": {"k": {"Size": "big"}}})",
          R"({"ResourceInfos": {"k": {"Path": "../../x"}}})", R"({"ResourceInfos": {"k": {"Path": "/abs"}}})",
          R"({"ResourceInfos": {"k": {"Path": ""}}})", R"({"ResourceInfos": {"k": {"Size": 5}}})",
          R"({"ResourceInfos": {"k": {"Path": "a.bin", "Size": -5}}})"})
        EXPECT_THROW(ParseResourceContainer(text), ListFormatError) << text;
    // A local record only remembers a request: one written by an earlier client still reads.
    const auto local =
        ParseLocalResourceContainer(R"({"ResourceInfos": {"k": {"Size": -5, "Completed": true}}})");
    EXPECT_EQ(local.ResourceInfos.at("k").Size, -5);
}

TEST(ResourceContainerTest, DuplicateKeyKeepsTheFirstAndLogs) {
    Engine::LogCapture log;
    ResourceContainer list("L", "1");
    list.AddResourceInfo("k", BundleInfo("a", "a.bin", "1", 1));
    list.AddResourceInfo("k", BundleInfo("b", "b.bin", "2", 2));
    EXPECT_EQ(list.ResourceInfos.at("k").Name, "a");
    // The message gives the path of the rejected record, then the key that was already taken.
    EXPECT_TRUE(log.Contains(Engine::LogType::Error, "重複加入 !! b.bin : k"));
    list.Clear();
    EXPECT_TRUE(list.ResourceInfos.empty());
    EXPECT_EQ(list.Name, "L");
}

TEST(TextListsTest, ListsFileLines) {
    // Only \n splits lines: the blank line is dropped, but the \r stays part of "b.dat\r".
    EXPECT_EQ(ParseListsFile("a.dat\n\nb.dat\r\nc.dat\n"), (std::vector<std::string>{"a.dat", "b.dat\r", "c.dat"}));
}

TEST(TextListsTest, BinariesListLines) {
    // The hash loses its surrounding spaces, a fourth field is ignored, and a size that is no
    // number reads as 0.
    const auto entries = ParseBinariesList("a/b.bin| D41D8CD98F00B204E9800998ECF8427E |12|x\n\nc.bin|abc| nope\n");
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0], (BinaryFileEntry{"a/b.bin", "D41D8CD98F00B204E9800998ECF8427E", 12}));
    EXPECT_EQ(entries[1], (BinaryFileEntry{"c.bin", "abc", 0}));
    EXPECT_THROW(ParseBinariesList("a.bin|MD5\n"), ListFormatError);
    EXPECT_THROW(ParseBinariesList("../a.bin|MD5|1\n"), ListFormatError);
    // Numeric sizes are stricter than "nope": a negative one throws, and so does
    // 9223372036854775808, one more than INT64_MAX.
    for (const char* size : {"-5", "9223372036854775808", "-99999999999999999999"})
        EXPECT_THROW(ParseBinariesList(std::string("a.bin|MD5|") + size + "\n"), ListFormatError) << size;
    EXPECT_EQ(ParseBinariesList("a.bin|MD5|9223372036854775807\n")[0].Size, INT64_MAX);
}

}  // namespace
}  // namespace Kestrune::Resource
