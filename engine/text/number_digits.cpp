/*
 * Turns numbers into decimal digit strings and those back into text, so that rounding and layout
 * work on characters instead of binary floating point. IntegerDecimal and NumberDecimal build a
 * Decimal, RoundTo shortens it, and Fixed or Scientific writes it out. Neither writer rounds, so
 * callers round first to the places they want. A negative flag can survive rounding to zero, and
 * both writers drop the sign then.
 */
#include <fmt/format.h>

#include <cstdlib>

#include "engine/text/number_format.h"

namespace Engine::Strings::Detail {

[[noreturn]] void Fail(std::string_view what, std::string_view format) {
    throw FormatError(fmt::format("invalid format string \"{}\": {}", format, what));
}

namespace {

// Restores the Decimal invariant. Only leading zeros move the scale: 0.05 arrives as digits 005
// with scale 1 and leaves as 5 with scale -1.
void Trim(Decimal& d) {
    std::size_t lead = 0;
    while (lead < d.digits.size() && d.digits[lead] == '0') ++lead;
    d.digits.erase(0, lead);
    d.scale -= static_cast<int>(lead);
    while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
    if (d.digits.empty()) d.scale = 0;
}

Decimal FromUnsigned(std::uint64_t magnitude, bool negative) {
    Decimal d;
    d.negative = negative;
    d.digits = std::to_string(magnitude);
    d.scale = static_cast<int>(d.digits.size());
    Trim(d);
    return d;
}

// Parses fmt's decimal or exponent output.
Decimal FromText(const std::string& text) {
    Decimal d;
    std::size_t i = 0;
    if (i < text.size() && text[i] == '-') d.negative = true, ++i;
    int intLen = 0;
    bool point = false;
    for (; i < text.size() && text[i] != 'e'; ++i) {
        if (text[i] == '.') {
            point = true;
        } else {
            d.digits += text[i];
            if (!point) ++intLen;
        }
    }
    int exponent = i < text.size() ? std::stoi(text.substr(i + 1)) : 0;
    d.scale = intLen + exponent;
    Trim(d);
    return d;
}

}  // namespace

// count can reach zero or below when the value is smaller than the last kept place: 0.6 at count 0
// becomes 1 with scale 1, while a negative count gives zero.
void RoundTo(Decimal& d, int count) {
    if (count >= static_cast<int>(d.digits.size())) return;
    if (count < 0) {
        d.digits.clear();
        d.scale = 0;
        return;
    }
    bool up = d.digits[static_cast<std::size_t>(count)] >= '5';
    d.digits.resize(static_cast<std::size_t>(count));
    if (up) {
        while (!d.digits.empty() && d.digits.back() == '9') d.digits.pop_back();
        // Only nines were kept, so the carry makes a new leading digit: 9.95 at two digits goes
        // from 99 with scale 1 to 1 with scale 2, which is 10.
        if (d.digits.empty()) {
            d.digits = "1";
            d.scale += 1;
        } else {
            d.digits.back() = static_cast<char>(d.digits.back() + 1);
        }
    }
    Trim(d);
}

bool IsInteger(Kind k) {
    return k == Kind::Int32 || k == Kind::UInt32 || k == Kind::Int64 || k == Kind::UInt64;
}

Decimal IntegerDecimal(const FormatArg& a) {
    if (a.kind() == Kind::Int32 || a.kind() == Kind::Int64) {
        std::int64_t v = a.AsInt64();
        // Negating in unsigned arithmetic also covers the lowest 64-bit value, whose magnitude
        // does not fit a signed integer.
        std::uint64_t mag = v < 0 ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
        return FromUnsigned(mag, v < 0);
    }
    return FromUnsigned(a.AsUInt64(), false);
}

Decimal NumberDecimal(const FormatArg& a, int digits) {
    if (IsInteger(a.kind())) return IntegerDecimal(a);
    double v = a.AsDouble();
    // A float is printed as a float, since as a double 0.1f would read 0.10000000149011612.
    if (digits == 0) {
        return FromText(a.kind() == Kind::Float ? fmt::format("{}", static_cast<float>(v))
                                                : fmt::format("{}", v));
    }
    return FromText(fmt::format("{:.{}e}", v, digits - 1));
}

int BaseDigits(Kind k) {
    return k == Kind::Float ? kFloatDigits : kDoubleDigits;
}

void AppendGrouped(std::string& out, const std::string& intDigits, bool group) {
    for (std::size_t i = 0; i < intDigits.size(); ++i) {
        out += intDigits[i];
        std::size_t left = intDigits.size() - 1 - i;
        if (group && left > 0 && left % 3 == 0) out += ',';
    }
}

std::string Fixed(const Decimal& d, int decimals, bool group) {
    std::string intDigits;
    if (d.scale > 0) {
        intDigits = d.digits.substr(
            0, static_cast<std::size_t>(std::min<int>(d.scale, static_cast<int>(d.digits.size()))));
        intDigits.resize(static_cast<std::size_t>(d.scale), '0');
    } else {
        intDigits = "0";
    }
    std::string out = d.negative && !d.IsZero() ? "-" : "";
    AppendGrouped(out, intDigits, group);
    if (decimals > 0) {
        out += '.';
        for (int k = 0; k < decimals; ++k) {
            // Places outside the digit string read as 0: digits 5 with scale -1 give index -1,
            // then 0, so two decimals print 0.05.
            int index = d.scale + k;
            out += index >= 0 && index < static_cast<int>(d.digits.size())
                       ? d.digits[static_cast<std::size_t>(index)]
                       : '0';
        }
    }
    return out;
}

namespace {
std::string Exponent(int exponent, char letter, int minDigits) {
    std::string digits = std::to_string(std::abs(exponent));
    if (static_cast<int>(digits.size()) < minDigits)
        digits.insert(0, static_cast<std::size_t>(minDigits) - digits.size(), '0');
    return std::string(1, letter) + (exponent < 0 ? "-" : "+") + digits;
}

}  // namespace

std::string Scientific(const Decimal& d, int decimals, char letter, int minExpDigits, bool padDecimals) {
    std::string out = d.negative && !d.IsZero() ? "-" : "";
    out += d.IsZero() ? '0' : d.digits[0];
    std::string rest = d.IsZero() ? "" : d.digits.substr(1);
    // Without padding, decimals is ignored and the digits left after rounding are printed as they
    // are.
    if (padDecimals) rest.resize(static_cast<std::size_t>(decimals), '0');
    if (!rest.empty()) out += "." + rest;
    // The point moves from before the first digit to after it: 1234.5 has scale 4 and exponent 3.
    out += Exponent(d.IsZero() ? 0 : d.scale - 1, letter, minExpDigits);
    return out;
}

}  // namespace Engine::Strings::Detail
