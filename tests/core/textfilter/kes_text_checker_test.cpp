/*
 * Checks the text length measure and the pattern test built on it. IsMatch first compares the
 * length with a minimum and maximum, then searches for the pattern; a pattern that is invalid or
 * too costly raises PatternError.
 */
#include "kestrune/core/textfilter/kes_text_checker.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Kestrune::TextUtility::KesTextChecker;
using Kestrune::TextUtility::PatternError;

TEST(KesTextChecker, GetLengthCountsWideUnitsTwice) {
    struct Case {
        std::u16string text;
        int length;
    };
    const Case cases[] = {{u"", 0},        {u"ab", 2},         {u"中文", 4}, {u"é\u00FF", 2},
                          {u"a\u0100", 3}, {u"\U0001F600", 4}, {u"ab中", 4}};
    for (const auto& c : cases) EXPECT_EQ(KesTextChecker::GetLength(c.text), c.length);
}

TEST(KesTextChecker, IsMatchAppliesLengthWindowThenPattern) {
    struct Case {
        std::u16string input, pattern;
        int min, max;
        bool result;
    };
    // A bound of zero or below is switched off. "中文" measures 4, so a maximum of 3 rejects it. The
    // pattern may match anywhere unless anchored, and ^ and $ do not match at inner line breaks.
    const Case cases[] = {
        {u"abc", u"^[a-z0-9]+$", 0, 0, true},   {u"abc", u"^[a-z0-9]+$", 0, 2, false},
        {u"abc", u"^[a-z0-9]+$", 3, 3, true},   {u"abc", u"^[a-z0-9]+$", 4, 0, false},
        {u"abc", u"^[a-z0-9]+$", -5, -1, true}, {u"中文", u"^.+$", 0, 3, false},
        {u"中文", u"^.+$", 4, 4, true},         {u"Abc", u"^[a-z]+$", 0, 0, false},
        {u"xx abc yy", u"abc", 0, 0, true},     {u"名字123", u"^\\w+$", 0, 0, true},
        {u"a\nb", u"^b$", 0, 0, false},         {u"ab", u"(?<first>a)(?<second>b)", 0, 0, true},
        {u"aaab", u"a+?b", 0, 0, true},         {u"", u"^$", 0, 0, true},
        {u"\xD800x", u"x", 0, 0, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(KesTextChecker::IsMatch(c.input, c.pattern, c.min, c.max), c.result)
            << std::string(c.pattern.begin(), c.pattern.end());
    }
}

TEST(KesTextChecker, InvalidPatternFails) {
    for (const std::u16string pattern : {u"(", u"[a-", u"a{2,1}", u"\\"}) {
        EXPECT_THROW(KesTextChecker::IsMatch(u"abc", pattern, 0, 0), PatternError);
    }
}

TEST(KesTextChecker, CatastrophicPatternStopsAtTheMatchLimit) {
    // The forty letters can be split among the nested groups in 2^39 ways, and the final "!" makes
    // all of them fail. The search gives up with an error instead of reporting no match.
    const std::u16string input = std::u16string(40, u'a') + u"!";
    EXPECT_THROW(KesTextChecker::IsMatch(input, u"^(a+)+$", 0, 0), PatternError);
}

}  // namespace
