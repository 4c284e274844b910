#pragma once

// Internal to engine/text: decimal digit strings and the numeric format specifiers.

#include <string>
#include <string_view>

#include "engine/text/format.h"

namespace Engine::Strings::Detail {

using Kind = FormatArg::Kind;

// Significant digits of doubles and floats in fixed-point and custom formats.
constexpr int kDoubleDigits = 15;
constexpr int kFloatDigits = 7;

[[noreturn]] void Fail(std::string_view what, std::string_view format);

// value = 0.digits x 10^scale; digits carry no leading or trailing zeros; empty digits mean zero.
struct Decimal {
    bool negative = false;
    std::string digits;
    int scale = 0;

    bool IsZero() const { return digits.empty(); }
};

// Keeps the first count significant digits, rounding half away from zero.
void RoundTo(Decimal& d, int count);
bool IsInteger(Kind k);
Decimal IntegerDecimal(const FormatArg& a);
// digits = 0 asks for the shortest text that reads back as the same value.
Decimal NumberDecimal(const FormatArg& a, int digits);
int BaseDigits(Kind k);
// Digits with an optional ',' every three digits.
void AppendGrouped(std::string& out, const std::string& intDigits, bool group);
std::string Fixed(const Decimal& d, int decimals, bool group);
std::string Scientific(const Decimal& d, int decimals, char letter, int minExpDigits, bool padDecimals);

// Single letter with an optional precision (-1 when absent): D X F N P E G R.
std::string Standard(const FormatArg& a, char letter, int precision, std::string_view specifier);
// precision 0: the shortest round-trip digits.
std::string General(const FormatArg& a, int precision, char letter);
// '0' and '#' placeholders, '.', ',', '%', quoted literals, '\' escapes, ';' sections.
std::string Custom(const FormatArg& a, std::string_view specifier);

}  // namespace Engine::Strings::Detail
