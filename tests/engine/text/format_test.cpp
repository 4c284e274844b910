/*
 * Feeds tables of values and format strings to FormatValue and Format and compares the returned
 * text with fixed strings. Value rows go through Check, which pairs one value with one specifier,
 * while composite rows go through Format with a shared argument list. The expected text follows
 * .NET conventions for custom digit patterns, standard specifier letters and exponent forms. Input
 * that cannot be formatted must raise FormatError.
 */
#include "engine/text/format.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

namespace Engine::Strings {
namespace {

// The C++ type of the literal matters as much as its number, since the FormatArg is built from it:
// with "X", an int -1 prints FFFFFFFF but an int16_t -1 prints FFFF.
struct ValueCase {
    FormatArg value;
    const char* specifier;
    const char* expected;
};

// Taking the array by reference lets the compiler deduce N, so rows can be added without keeping a
// count. A mismatch reports the specifier and the loop carries on with the next row.
template <std::size_t N>
void Check(const ValueCase (&cases)[N]) {
    for (const auto& c : cases)
        EXPECT_EQ(c.expected, FormatValue(c.value, c.specifier)) << "specifier \"" << c.specifier << "\"";
}

TEST(FormatValueTest, Defaults) {
    // A float keeps its own short form, so 0.1f gives 0.1 and not the longer digits of its widened
    // double. Exponent form depends on magnitude: 123456789012345.0 stays positional while 1e15
    // does not, and 0.0001 stays while 1e-5 becomes 1E-05. Text and booleans ignore the specifier.
    const ValueCase cases[] = {
        {12, "", "12"},
        {-7, "", "-7"},
        {std::numeric_limits<std::int64_t>::min(), "", "-9223372036854775808"},
        {std::numeric_limits<std::uint64_t>::max(), "", "18446744073709551615"},
        {0.1, "", "0.1"},
        {1.5f, "", "1.5"},
        {0.1f, "", "0.1"},
        {100.0, "", "100"},
        {1e15, "", "1E+15"},
        {123456789012345.0, "", "123456789012345"},
        {1e-5, "", "1E-05"},
        {0.0001, "", "0.0001"},
        {1e7f, "", "1E+07"},
        {16777216.0f, "", "16777216"},
        {123456789012345678.0, "", "1.2345678901234568E+17"},
        {-0.0, "", "0"},
        {std::numeric_limits<double>::quiet_NaN(), "", "NaN"},
        {-std::numeric_limits<double>::infinity(), "0.00", "-Infinity"},
        {true, "", "True"},
        {false, "X", "False"},
        {"text", "00000", "text"},
        {'c', "", "c"},
    };
    Check(cases);
}

TEST(FormatValueTest, CustomNumeric) {
    // The double nearest 2.675 lies slightly below it, so rounding its exact value would give 2.67
    // instead of 2.68. The zero section is chosen after rounding: 0.001 under "0.0" rounds to 0.0,
    // so the third section prints.
    const ValueCase cases[] = {
        {12, "00000", "00012"},
        {123456, "000", "123456"},
        {-12, "00000", "-00012"},
        {7, "0000000000", "0000000007"},
        {3.14159, "0.00", "3.14"},
        {2.675, "0.00", "2.68"},  // 15 significant digits, then half away from zero
        {-2.675, "0.00", "-2.68"},
        {0.125f, "0.00", "0.13"},
        {2.5, "0", "3"},
        {-2.5, "0", "-3"},
        {-0.001, "0.00", "0.00"},  // no sign on a zero result
        {5, "0.00", "5.00"},
        {0.5, "#.##", ".5"},
        {5.0, "#.##", "5"},
        {0, "#", ""},
        {1234567.891, "#,##0.00", "1,234,567.89"},
        {1234567, "#,##0,", "1,235"},  // scaling comma
        {0.256, "0.0%", "25.6%"},
        {12, "'#'0", "#12"},
        {12, "\\#0", "#12"},
        {12, "Lv 0", "Lv 12"},
        {-3, "0;(0)", "(3)"},
        {0, "0;(0);zero", "zero"},
        {0.001, "0.0;-0.0;zero", "zero"},
        {1.5, ".00", "1.50"},
        {999.999, "0.00", "1000.00"},
        {12.5f / 1024.0f, "0.00", "0.01"},
    };
    Check(cases);
}

TEST(FormatValueTest, Standard) {
    // Negative hex is two's complement at the argument's own width: int8_t -2 is 256 - 2 = 254,
    // hence fe. The number after D is a minimum digit count that leaves out the sign, so -42 with
    // D5 has five digits after the minus.
    const ValueCase cases[] = {
        {255, "X", "FF"},
        {255, "x2", "ff"},
        {255, "X4", "00FF"},
        {-1, "X", "FFFFFFFF"},
        {std::int16_t{-1}, "X", "FFFF"},
        {std::int8_t{-2}, "x", "fe"},
        {std::int64_t{-1}, "X", "FFFFFFFFFFFFFFFF"},
        {std::uint64_t{0xABCDEF}, "X16", "0000000000ABCDEF"},
        {42, "D5", "00042"},
        {-42, "D5", "-00042"},
        {42, "D", "42"},
        {1234.5678, "N2", "1,234.57"},
        {1234, "N", "1,234.00"},
        {-1234.5, "N0", "-1,235"},
        {2.675, "F2", "2.68"},
        {1.0, "F", "1.00"},
        {3, "F1", "3.0"},
        {0.5, "P", "50.00%"},
        {0.1234, "P0", "12%"},
        {0.12345, "P2", "12.35%"},
        {12, "P0", "1,200%"},
        {1234.5678, "E2", "1.23E+003"},
        {0.0, "e", "0.000000e+000"},
        {12345, "G2", "1.2E+04"},
        {0.5, "G", "0.5"},
        {1.0 / 3.0, "R", "0.3333333333333333"},
    };
    Check(cases);
}

TEST(FormatValueTest, InvalidSpecifiers) {
    // D and X take integers only, so a double is refused even though the letters are known.
    EXPECT_THROW(FormatValue(1.5, "D2"), FormatError);
    EXPECT_THROW(FormatValue(1.5, "X"), FormatError);
    EXPECT_THROW(FormatValue(1, "Q"), FormatError);
    EXPECT_THROW(FormatValue(1, "'open"), FormatError);
    EXPECT_THROW(FormatValue(1, "F5000"), FormatError);
    EXPECT_THROW(FormatValue(1, "F123456789012"), FormatError);
}

struct CompositeCase {
    const char* format;
    const char* expected;
};

TEST(FormatTest, Composite) {
    // Each row gets the same four arguments, so indices 0 to 3 are valid and a row may leave
    // arguments unused. Alignment pads but does not cut: "abc" in a width of 2 stays whole.
    const CompositeCase cases[] = {
        {"Audio_{0:00000}", "Audio_00012"},
        {"{0}-{1}-{0}", "12-abc-12"},
        {"{{0}} {0}", "{0} 12"},
        {"}}{{", "}{"},
        {"[{0,5}]", "[   12]"},
        {"[{0,-5}]", "[12   ]"},
        {"[{1,2}]", "[abc]"},
        {"[{0, -4 :000}]", "[012 ]"},
        {"{2} {3:0.00}", "True 1.50"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(c.expected, Format(c.format, 12, "abc", true, 1.5)) << c.format;
    EXPECT_EQ("Avatar_007_info", Format("Avatar_{0:000}_info", 7));
    EXPECT_EQ("0000000000000001000000000000000F",
              Format("{0:X16}{1:X16}", std::uint64_t{1}, std::uint64_t{15}));
    EXPECT_EQ("no args", Format("no args"));
    // The two characters take six bytes but two UTF-16 units, so a width of 5 adds 5 - 2 = 3
    // spaces; counting bytes would add none.
    EXPECT_EQ("[   \xE8\xBC\x89\xE5\x85\xA5]",
              Format("[{0,5}]", "\xE8\xBC\x89\xE5\x85\xA5"));  // UTF-16 units
}

TEST(FormatTest, MalformedFormatsRaise) {
    // One argument is passed, so index 0 is the sole valid one and "{1}" fails although its syntax
    // is fine.
    const char* cases[] = {"{", "}", "{0", "{x}", "{1}", "{0,}", "{0:0{}", "a } b", "{-1}", "{0,abc}"};
    for (const char* format : cases) {
        EXPECT_THROW(Format(format, 1), FormatError) << format;
    }
    try {
        Format("{3}", 1);
        FAIL();
    } catch (const FormatError& e) {
        // The message has to quote the failing item, so that a bad index can be found in a longer
        // format string.
        EXPECT_NE(std::string(e.what()).find("{3}"), std::string::npos);
    }
}

}  // namespace
}  // namespace Engine::Strings
