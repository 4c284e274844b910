/*
 * Holds the HTML colour parser to a table of accepted and rejected strings, and the gradient to
 * samples worked out by hand. The parser answers twice, with its return value and through an
 * output argument, so both are checked. The gradient takes colour and alpha from two separate key
 * lists.
 */
#include "engine/math/html_color.h"

#include <gtest/gtest.h>

#include "engine/math/gradient.h"

namespace Engine {
namespace {

struct ColorCase {
    const char* text;
    bool ok;
    Color32 color;
};

TEST(HtmlColorTest, ParsesHexFormsAndNames) {
    // The three and four digit forms double each digit, so the 8 in #F80 is read as 88 hex, which
    // is 136.
    const ColorCase cases[] = {
        {"#FF8000", true, {255, 128, 0, 255}},
        {"#ff80000a", true, {255, 128, 0, 10}},
        {"#F80", true, {255, 136, 0, 255}},
        {"#F808", true, {255, 136, 0, 136}},
        {"red", true, {255, 0, 0, 255}},
        {"Lime", true, {0, 255, 0, 255}},
        {"grey", true, {128, 128, 128, 255}},
        {"orange", true, {255, 165, 0, 255}},
        {"#12345", false, {}},
        {"#GG0000", false, {}},
        {"FF0000", false, {}},
        {"", false, {}},
        {"#", false, {}},
        {"reddish", false, {}},
        {"\"red\"", false, {}},
    };
    for (const ColorCase& c : cases) {
        // An odd starting colour shows that a failed parse leaves the output argument untouched.
        Color32 got(1, 2, 3, 4);
        EXPECT_EQ(TryParseHtmlColor(c.text, got), c.ok) << c.text;
        EXPECT_EQ(got, c.ok ? c.color : Color32(1, 2, 3, 4)) << c.text;
    }
    EXPECT_EQ(ParseHtmlColorOrClear("nope"), Color::clear);
    EXPECT_EQ(ToHtmlStringRGBA(Color32(255, 0, 16, 5)), "FF001005");
}

TEST(GradientTest, BlendsColourAndAlphaKeysSeparately) {
    const Gradient g({{Color::black, 0}, {Color(1, 0, 0), 0.5f}, {Color::white, 1}}, {{0, 0}, {1, 1}});
    EXPECT_EQ(g.Evaluate(0), Color(0, 0, 0, 0));
    // Time 0.25 is halfway from black at 0 to red at 0.5, while alpha runs straight from 0 to 1.
    EXPECT_EQ(g.Evaluate(0.25f), Color(0.5f, 0, 0, 0.25f));
    EXPECT_EQ(g.Evaluate(0.75f), Color(1, 0.5f, 0.5f, 0.75f));
    EXPECT_EQ(g.Evaluate(2), Color(1, 1, 1, 1));  // clamped
    EXPECT_EQ(g.Evaluate(-1), Color(0, 0, 0, 0));
    // Keys may be given in any order, and a single alpha key holds for the whole range.
    const Gradient unsorted({{Color::white, 1}, {Color::black, 0}}, {{1, 0}});
    EXPECT_EQ(unsorted.Evaluate(0.5f), Color(0.5f, 0.5f, 0.5f, 1));
    // Fixed mode does not blend: 0.2 takes the colour of the next key, at 0.5, and 0.6 that of the
    // key at 1.
    const Gradient fixed({{Color::black, 0.5f}, {Color::white, 1}}, {}, GradientMode::Fixed);
    EXPECT_EQ(fixed.Evaluate(0.2f), Color::black);
    EXPECT_EQ(fixed.Evaluate(0.6f), Color::white);
    EXPECT_EQ(Gradient().Evaluate(0.3f), Color::white);
}

}  // namespace
}  // namespace Engine
