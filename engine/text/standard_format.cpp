/*
 * Picks the layout for a single-letter specifier and runs the digit helpers for it. For F, N, P
 * and E, Standard obtains a Decimal, rounds it and hands it to Fixed or Scientific; G and R go
 * through General, which chooses between the two by the size of the exponent. Integers start from
 * all their digits, floats and doubles from 7 or 15 unless the shortest round-trip text is wanted.
 */
#include <fmt/format.h>

#include <algorithm>

#include "engine/text/number_format.h"

namespace Engine::Strings::Detail {

std::string General(const FormatArg& a, int precision, char letter) {
    bool integer = IsInteger(a.kind());
    Decimal d = precision > 0 && !integer ? NumberDecimal(a, BaseDigits(a.kind())) : NumberDecimal(a, 0);
    if (precision > 0) RoundTo(d, precision);
    if (d.IsZero()) return "0";
    // Without a precision, floats turn scientific from 10^max(digit count, 15 or 7) on.
    int limit = precision > 0 ? precision
                : integer     ? 1 << 20
                              : std::max(static_cast<int>(d.digits.size()), BaseDigits(a.kind()));
    int exponent = d.scale - 1;
    // Exponents from -4 up to the limit stay in plain notation: 0.0001 prints as is, 0.00001 as
    // 1E-05 and the double 1e15 as 1E+15.
    if (exponent >= limit || exponent < -4) return Scientific(d, 0, letter == 'g' ? 'e' : 'E', 2, false);
    int decimals = std::max(0, static_cast<int>(d.digits.size()) - d.scale);
    return Fixed(d, decimals, false);
}

std::string Standard(const FormatArg& a, char letter, int precision, std::string_view specifier) {
    bool integer = IsInteger(a.kind());
    switch (letter) {
        case 'D':
        case 'd': {
            if (!integer) Fail("'D' needs an integer argument", specifier);
            Decimal d = IntegerDecimal(a);
            std::string digits = d.IsZero() ? "0" : Fixed(d, 0, false);
            // Padding counts digits only, so the sign comes off first and goes back last: -5 with
            // D3 gives -005.
            bool neg = !digits.empty() && digits[0] == '-';
            if (neg) digits.erase(0, 1);
            if (static_cast<int>(digits.size()) < precision)
                digits.insert(0, static_cast<std::size_t>(precision) - digits.size(), '0');
            return (neg ? "-" : "") + digits;
        }
        case 'X':
        case 'x': {
            if (!integer) Fail("'X' needs an integer argument", specifier);
            std::uint64_t bits = a.AsUInt64();
            if (a.kind() == Kind::Int32 || a.kind() == Kind::Int64) {
                bits = static_cast<std::uint64_t>(a.AsInt64());
                // Drops the sign extension above the argument's own width, so a one-byte -1 gives
                // FF. Eight bytes skip the mask because a shift by 64 is undefined.
                if (a.IntegerBytes() < 8) bits &= (std::uint64_t{1} << (8 * a.IntegerBytes())) - 1;
            }
            std::string hex = letter == 'X' ? fmt::format("{:X}", bits) : fmt::format("{:x}", bits);
            if (static_cast<int>(hex.size()) < precision)
                hex.insert(0, static_cast<std::size_t>(precision) - hex.size(), '0');
            return hex;
        }
        case 'F':
        case 'f':
        case 'N':
        case 'n':
        case 'P':
        case 'p': {
            int decimals = precision < 0 ? 2 : precision;
            Decimal d = NumberDecimal(a, integer ? 0 : BaseDigits(a.kind()));
            bool percent = letter == 'P' || letter == 'p';
            if (percent && !d.IsZero()) d.scale += 2;
            // Scale plus decimals counts the significant digits up to the last printed place.
            // 0.1234 with P1 goes from scale 0 to 2, keeps three digits and prints 12.3%.
            RoundTo(d, d.scale + decimals);
            bool group = letter == 'N' || letter == 'n' || percent;
            return Fixed(d, decimals, group) + (percent ? "%" : "");
        }
        case 'E':
        case 'e': {
            int decimals = precision < 0 ? 6 : precision;
            Decimal d = NumberDecimal(a, integer ? 0 : BaseDigits(a.kind()));
            // One digit stands before the point, so six decimals need seven significant digits.
            RoundTo(d, decimals + 1);
            return Scientific(d, decimals, letter, 3, true);
        }
        case 'G':
        case 'g':
            return General(a, precision < 0 ? 0 : precision, letter);
        case 'R':
        case 'r':
            // R ignores any precision given.
            return General(a, 0, letter == 'r' ? 'g' : 'G');
        default:
            Fail(fmt::format("unknown format specifier '{}'", letter), specifier);
    }
}

}  // namespace Engine::Strings::Detail
