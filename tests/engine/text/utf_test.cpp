/*
 * Checks conversion between UTF-8 and UTF-16 in both directions, and string comparison that
 * ignores case. Malformed input does not fail: it turns into U+FFFD, and the tables fix how many
 * replacements each bad sequence yields.
 */
#include "engine/text/utf.h"

#include <gtest/gtest.h>

#include "engine/text/compare.h"

namespace Engine::Strings {
namespace {

struct Utf8Case {
    std::string utf8;
    std::u16string utf16;
};

TEST(UtfTest, Utf8ToUtf16) {
    // A truncated but valid prefix collapses into one U+FFFD, whereas bytes that cannot form a
    // prefix are replaced one by one: A0 may not follow ED, so ED A0 80 gives three.
    const Utf8Case cases[] = {
        {"", u""},
        {"abc", u"abc"},
        {"\xC3\xA9", u"\u00E9"},
        {"\xE8\xBC\x89\xE5\x85\xA5", u"\u8F09\u5165"},
        {"\xF0\x9F\x98\x80", u"\U0001F600"},
        {"a\x80z", u"a\uFFFDz"},                            // stray continuation byte
        {"\xC3", u"\uFFFD"},                                // truncated
        {"\xE8\xBC", u"\uFFFD"},                            // truncated three-byte form: one replacement
        {"\xC0\xAF", u"\uFFFD\uFFFD"},                      // overlong
        {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},            // encoded surrogate
        {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},  // above U+10FFFF
        {"\xFF"
         "a",
         u"\uFFFD"
         "a"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.utf16, Utf8ToUtf16(c.utf8));
        // Utf16Length must agree with the real conversion, replacements included; U+1F600 counts
        // as 2 because it needs a surrogate pair.
        EXPECT_EQ(c.utf16.size(), Utf16Length(c.utf8));
    }
}

TEST(UtfTest, Utf16ToUtf8) {
    EXPECT_EQ("\xE8\xBC\x89 \xF0\x9F\x98\x80", Utf16ToUtf8(u"\u8F09 \U0001F600"));
    EXPECT_EQ(
        "\xEF\xBF\xBD"
        "a",
        Utf16ToUtf8(std::u16string(1, u'\xD800') + u"a"));                 // lone high surrogate
    EXPECT_EQ("\xEF\xBF\xBD", Utf16ToUtf8(std::u16string(1, u'\xDC00')));  // lone low surrogate
    // The text mixes one-, two-, three- and four-byte sequences, so each encoded length makes the
    // round trip.
    const std::string text = "mixed \xC3\xA9 \xE4\xB8\xAD \xF0\x9F\x98\x80";
    EXPECT_EQ(text, Utf16ToUtf8(Utf8ToUtf16(text)));
}

TEST(CompareTest, OrdinalIgnoreCase) {
    EXPECT_TRUE(EqualsOrdinalIgnoreCase("Audio_Main", "AUDIO_main"));
    EXPECT_TRUE(EqualsOrdinalIgnoreCase("\xC3\xA9t\xC3\xA9", "\xC3\x89T\xC3\x89"));
    EXPECT_FALSE(EqualsOrdinalIgnoreCase("abc", "abd"));
    // Raw bytes would order these the other way, since 'a' (0x61) is above 'A' (0x41); folding
    // case first leaves C against D to decide.
    EXPECT_LT(CompareOrdinalIgnoreCase("abc", "ABD"), 0);
    EXPECT_GT(CompareOrdinalIgnoreCase("b", "A"), 0);
    EXPECT_LT(CompareOrdinalIgnoreCase("ab", "abc"), 0);
    // Upper-casing happens before the ordinal compare: '_' (0x5F) sorts after 'Z'.
    EXPECT_GT(CompareOrdinalIgnoreCase("_", "a"), 0);
}

}  // namespace
}  // namespace Engine::Strings
