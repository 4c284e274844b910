/*
 * Pins the exact markup that the rich text builders return. A table pairs each call's result with
 * a literal string, and one loop compares them, so a new builder or edge case needs just one more
 * row. No engine is started, since the builders are called as static functions on plain values.
 */
#include "kestrune/ui/text/rich_text_utility.h"

#include <gtest/gtest.h>

namespace Kestrune::UI::Tests {
namespace {

using R = RichTextUtility;
using U = RichTextUtility::EUnit;

// Numbers print without trailing zeros, and percentages are not scaled: 0.25 gives "0.25%". A unit
// outside the enum gives an empty string, so its tag keeps a bare "=" as in "<cspace=>". Colour
// bytes become two uppercase hex digits each, 10 giving 0A. An empty material drops the whole
// attribute, while empty content still gets both tags. Space and sprite stand alone, without a
// closing tag.
TEST(RichTextUtilityTest, EveryBuilderGivesItsExactString) {
    const std::pair<std::string, std::string> cases[] = {
        {R::GetUnitText(U::Pixel, 1.5f), "1.5px"},
        {R::GetUnitText(U::Unit, 2), "2em"},
        {R::GetUnitText(U::Percentage, 0.25f), "0.25%"},
        {R::GetUnitText(static_cast<U>(7), 3), ""},
        {R::Alignment("a"), "<align=\"right\">a</align>"},
        {R::Color("Hi", 255, 0, 16, 255), "<color=#FF0010FF>Hi</color>"},
        {R::Color("x", 255, 128, 0, 10), "<color=#FF80000A>x</color>"},
        {R::Alpha("x", 5), "<alpha=#05>x</alpha>"},
        {R::Bold("x"), "<b>x</b>"},
        {R::Italic("x"), "<i>x</i>"},
        {R::CharacterSpacing("x", U::Pixel, 3), "<cspace=3px>x</cspace>"},
        {R::CharacterSpacing("x", static_cast<U>(9), 3), "<cspace=>x</cspace>"},
        {R::Font("x", "Main", "Outline"), "<font=\"Main\" material=\"Outline\">x</font>"},
        {R::Font("x", "Main", ""), "<font=\"Main\">x</font>"},
        {R::Indentation("x", U::Percentage, 10), "<indent=10%>x</indent>"},
        {R::LineHeight("x", U::Unit, 1.25f), "<line-height=1.25em>x</line-height>"},
        {R::LineIndentation("x", U::Pixel, 4), "<line-indent=4px>x</line-indent>"},
        {R::Link("Sword", "item1"), "<link=\"item1\">Sword</link>"},
        {R::Lowercase("x"), "<lowercase>x</lowercase>"},
        {R::Uppercase("x"), "<uppercase>x</uppercase>"},
        {R::Smallcaps("x"), "<smallcaps>x</smallcaps>"},
        {R::Margin("x", U::Pixel, 2), "<margin=2px>x</margin>"},
        {R::MarginLeft("x", U::Pixel, 2), "<margin-left=2px>x</margin-left>"},
        {R::MarginRight("x", U::Unit, 2), "<margin-right=2em>x</margin-right>"},
        {R::Mark("x", 1, 2, 3, 4), "<mark=#01020304>x</mark>"},
        {R::Monospacing("x", U::Unit, 1), "<mspace=1em>x</mspace>"},
        {R::Noparse("<b>"), "<noparse><b></noparse>"},
        {R::NonBreakingSpaces("a b"), "<nobr>a b</nobr>"},
        {R::HorizontalPosition("x", U::Percentage, 50), "<pos=50%>x</pos>"},
        {R::FontSize("x", U::Percentage, 150), "<size=150%>x</size>"},
        {R::HorizontalSpace(U::Pixel, 8), "<space=8px>"},
        {R::Sprite("Icons", "coin", 255, 255, 255, 128), "<sprite=\"Icons\" name=\"coin\" color=#FFFFFF80>"},
        {R::Strikethrough("x"), "<s>x</s>"},
        {R::Underline("x"), "<u>x</u>"},
        {R::Style("x", "Title"), "<style=\"Title\">x</style>"},
        {R::Subscript("x"), "<sub>x</sub>"},
        {R::Superscript("x"), "<sup>x</sup>"},
        {R::VerticalOffset("x", U::Unit, -0.5f), "<voffset=-0.5em>x</voffset>"},
        {R::TextWidth("x", U::Percentage, 60), "<width=60%>x</width>"},
        {R::Bold(""), "<b></b>"},
    };
    // EXPECT lets the loop go on after a mismatch, so one run reports every wrong row, with both
    // strings printed.
    for (const auto& [got, expected] : cases) EXPECT_EQ(got, expected);
}

}  // namespace
}  // namespace Kestrune::UI::Tests
