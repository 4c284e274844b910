/*
 * Checks word masking and the matching yes-or-no test. InitFilter builds the search structure from
 * a word list, and AddFilter and AddFilters extend it afterwards. StringCheckAndReplace searches
 * its first text and takes the unmasked characters from the second when both have the same length;
 * StringCheck returns true for text without a listed word.
 */
#include "kestrune/core/textfilter/illegal_words_engine.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Kestrune::Algorithm::IllegalWordsEngine;
using Words = std::vector<std::u16string>;

IllegalWordsEngine Engine(const Words& words) {
    IllegalWordsEngine engine;
    engine.InitFilter(words);
    return engine;
}

struct MaskCase {
    Words words;
    std::u16string text;
    std::u16string masked;
};

class Masking : public testing::TestWithParam<MaskCase> {};

TEST_P(Masking, MasksAndChecks) {
    const auto& c = GetParam();
    const auto engine = Engine(c.words);
    // The same text serves as search text and as source of the output, so the case rule tested
    // further down plays no part.
    EXPECT_EQ(engine.StringCheckAndReplace(c.text, c.text), c.masked);
    EXPECT_EQ(engine.StringCheck(c.text), c.masked == c.text);
}

// The shortest word wins: with "ab" and "abc", "xabcx" keeps its c. Repeats of a match's last
// character are masked too, so "abbbc" becomes "****c". Matching is case-sensitive.
INSTANTIATE_TEST_SUITE_P(IllegalWordsEngine, Masking,
                         testing::Values(MaskCase{{u"ab", u"abc"}, u"xabcx", u"x**cx"},
                                         MaskCase{{u"ab"}, u"abb", u"***"},
                                         MaskCase{{u"ab"}, u"abbbc", u"****c"},
                                         MaskCase{{u"ab"}, u"abbb", u"****"},
                                         MaskCase{{u"ab"}, u"abab", u"****"}, MaskCase{{u"ab"}, u"a", u"a"},
                                         MaskCase{{u"ab"}, u"", u""}, MaskCase{{u"abc"}, u"xab", u"xab"},
                                         MaskCase{{u"a", u""}, u"banana", u"b*n*n*"},
                                         MaskCase{{u"壞話", u"bad"}, u"說壞話很bad", u"說**很***"},
                                         MaskCase{{u"Bad"}, u"bad Bad", u"bad ***"}));

TEST(IllegalWordsEngine, ReplaceCharacterIsUsedForMasks) {
    auto engine = Engine({u"ab"});
    engine.ReplaceCharacter = u'#';
    EXPECT_EQ(engine.StringCheckAndReplace(u"xab", u"xab"), u"x##");
}

TEST(IllegalWordsEngine, KeepsOriginalCaseOnlyWhenLengthsMatch) {
    const auto engine = Engine({u"bad"});
    EXPECT_EQ(engine.StringCheckAndReplace(u"bad word", u"BAD Word"), u"*** Word");
    // The texts have 8 and 9 characters, so positions do not line up and the output is built from
    // the first text, in lower case.
    EXPECT_EQ(engine.StringCheckAndReplace(u"bad word", u"BAD Words"), u"*** word");
}

TEST(IllegalWordsEngine, NoTrieBeforeInitFilter) {
    IllegalWordsEngine engine;
    // Words added before InitFilter have no effect, so the text passes and comes back in its
    // original case.
    engine.AddFilter(u"ab");
    engine.AddFilters(Words{u"cd"});
    EXPECT_TRUE(engine.StringCheck(u"abcd"));
    EXPECT_EQ(engine.StringCheckAndReplace(u"abcd", u"ABCD"), u"ABCD");
}

TEST(IllegalWordsEngine, InitFilterForgetsOldWordsAndAddsExtend) {
    auto engine = Engine({u"ab"});
    // A second InitFilter replaces the word list, whereas the Add calls below extend it.
    engine.InitFilter(Words{u"cd"});
    EXPECT_TRUE(engine.StringCheck(u"ab"));
    EXPECT_FALSE(engine.StringCheck(u"cd"));
    engine.AddFilter(u"ef");
    engine.AddFilters(Words{u"gh"});
    EXPECT_EQ(engine.StringCheckAndReplace(u"ab cd ef gh", u""), u"ab ** ** **");
}

}  // namespace
