/*
 * Treats DFAEngine as a substring index: texts go in through Build or BuildItem, and Find returns
 * those containing a fragment, earliest position first, up to a limit. Clear empties the index,
 * which can then be filled again.
 */
#include "kestrune/core/textfilter/dfa_engine.h"

#include <gtest/gtest.h>

namespace {

using Kestrune::Algorithm::DFAEngine;
using Texts = std::vector<std::u16string>;

struct FindCase {
    std::u16string match;
    int maxResults;
    Texts expected;
};

class Finding : public testing::TestWithParam<FindCase> {};

TEST_P(Finding, ReturnsEarliestOffsetFirst) {
    DFAEngine index;
    // The empty text and the second "apple" are deliberate: results list "apple" once and an empty
    // text does not show up.
    index.Build(Texts{u"apple", u"pineapple", u"grape", u"", u"apple"});
    EXPECT_EQ(index.Find(GetParam().match, GetParam().maxResults), GetParam().expected);
}

// "ap" starts at 0 in apple, 2 in grape and 4 in pineapple, which gives the order. A limit of zero
// or below returns nothing.
INSTANTIATE_TEST_SUITE_P(DFAEngine, Finding,
                         testing::Values(FindCase{u"ap", 10, {u"apple", u"grape", u"pineapple"}},
                                         FindCase{u"apple", 1, {u"apple"}},
                                         FindCase{u"apple", 10, {u"apple", u"pineapple"}},
                                         FindCase{u"ap", 2, {u"apple", u"grape"}},
                                         FindCase{u"p", 10, {u"pineapple", u"apple", u"grape"}},
                                         FindCase{u"", 10, {}}, FindCase{u"ap", 0, {}},
                                         FindCase{u"ap", -1, {}}, FindCase{u"pear", 10, {}},
                                         FindCase{u"pineapplex", 10, {}}));

TEST(DFAEngine, BuildItemAddsAndClearDrops) {
    DFAEngine index;
    index.BuildItem(u"新竹市");
    index.BuildItem(u"");
    index.BuildItem(u"竹北");
    EXPECT_EQ(index.Find(u"竹", 5), (Texts{u"竹北", u"新竹市"}));
    index.Clear();
    EXPECT_EQ(index.Find(u"竹", 5), Texts{});
    index.BuildItem(u"竹");
    EXPECT_EQ(index.Find(u"竹", 5), Texts{u"竹"});
}

}  // namespace
