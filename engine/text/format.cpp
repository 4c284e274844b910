#include "engine/text/format.h"

#include <fmt/format.h>

#include <cctype>
#include <cmath>
#include <vector>

#include "engine/text/utf.h"

namespace Engine::Text {

namespace {

using Kind = FormatArg::Kind;

// Significant digits of doubles and floats in fixed-point and custom formats.
constexpr int kDoubleDigits = 15;
constexpr int kFloatDigits = 7;
constexpr int kMaxPrecision = 1000;
constexpr int kMaxAlignment = 1000000;

[[noreturn]] void Fail(std::string_view what, std::string_view format) {
    throw FormatError(fmt::format("invalid format string \"{}\": {}", format, what));
}

// value = 0.digits x 10^scale; digits carry no leading or trailing zeros; empty digits mean zero.
struct Decimal {
    bool negative = false;
    std::string digits;
    int scale = 0;

    bool IsZero() const { return digits.empty(); }
};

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

// Keeps the first count significant digits, rounding half away from zero.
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
        std::uint64_t mag = v < 0 ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
        return FromUnsigned(mag, v < 0);
    }
    return FromUnsigned(a.AsUInt64(), false);
}

// digits = 0 asks for the shortest text that reads back as the same value.
Decimal NumberDecimal(const FormatArg& a, int digits) {
    if (IsInteger(a.kind())) return IntegerDecimal(a);
    double v = a.AsDouble();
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
            int index = d.scale + k;
            out += index >= 0 && index < static_cast<int>(d.digits.size())
                       ? d.digits[static_cast<std::size_t>(index)]
                       : '0';
        }
    }
    return out;
}

std::string Exponent(int exponent, char letter, int minDigits) {
    std::string digits = std::to_string(std::abs(exponent));
    if (static_cast<int>(digits.size()) < minDigits)
        digits.insert(0, static_cast<std::size_t>(minDigits) - digits.size(), '0');
    return std::string(1, letter) + (exponent < 0 ? "-" : "+") + digits;
}

std::string Scientific(const Decimal& d, int decimals, char letter, int minExpDigits, bool padDecimals) {
    std::string out = d.negative && !d.IsZero() ? "-" : "";
    out += d.IsZero() ? '0' : d.digits[0];
    std::string rest = d.IsZero() ? "" : d.digits.substr(1);
    if (padDecimals) rest.resize(static_cast<std::size_t>(decimals), '0');
    if (!rest.empty()) out += "." + rest;
    out += Exponent(d.IsZero() ? 0 : d.scale - 1, letter, minExpDigits);
    return out;
}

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
    if (exponent >= limit || exponent < -4) return Scientific(d, 0, letter == 'g' ? 'e' : 'E', 2, false);
    int decimals = std::max(0, static_cast<int>(d.digits.size()) - d.scale);
    return Fixed(d, decimals, false);
}

std::string Standard(const FormatArg& a, char letter, int precision, std::string_view spec) {
    bool integer = IsInteger(a.kind());
    switch (letter) {
        case 'D':
        case 'd': {
            if (!integer) Fail("'D' needs an integer argument", spec);
            Decimal d = IntegerDecimal(a);
            std::string digits = d.IsZero() ? "0" : Fixed(d, 0, false);
            bool neg = !digits.empty() && digits[0] == '-';
            if (neg) digits.erase(0, 1);
            if (static_cast<int>(digits.size()) < precision)
                digits.insert(0, static_cast<std::size_t>(precision) - digits.size(), '0');
            return (neg ? "-" : "") + digits;
        }
        case 'X':
        case 'x': {
            if (!integer) Fail("'X' needs an integer argument", spec);
            std::uint64_t bits = a.AsUInt64();
            if (a.kind() == Kind::Int32 || a.kind() == Kind::Int64) {
                bits = static_cast<std::uint64_t>(a.AsInt64());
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
            RoundTo(d, d.scale + decimals);
            bool group = letter == 'N' || letter == 'n' || percent;
            return Fixed(d, decimals, group) + (percent ? "%" : "");
        }
        case 'E':
        case 'e': {
            int decimals = precision < 0 ? 6 : precision;
            Decimal d = NumberDecimal(a, integer ? 0 : BaseDigits(a.kind()));
            RoundTo(d, decimals + 1);
            return Scientific(d, decimals, letter, 3, true);
        }
        case 'G':
        case 'g':
            return General(a, precision < 0 ? 0 : precision, letter);
        case 'R':
        case 'r':
            return General(a, 0, letter == 'r' ? 'g' : 'G');
        default:
            Fail(fmt::format("unknown format specifier '{}'", letter), spec);
    }
}

// Custom numeric format: '0' and '#' digit placeholders, '.', ',' grouping and scaling, '%',
// quoted literals, '\' escapes and up to three ';' sections (positive; negative; zero).
struct Token {
    enum Type { Zero, Hash, Point, Comma, Percent, Literal } type;
    std::string text;
};

std::vector<std::vector<Token>> ParseCustom(std::string_view spec) {
    std::vector<std::vector<Token>> sections(1);
    for (std::size_t i = 0; i < spec.size(); ++i) {
        char c = spec[i];
        auto& tokens = sections.back();
        switch (c) {
            case '0':
                tokens.push_back({Token::Zero, {}});
                break;
            case '#':
                tokens.push_back({Token::Hash, {}});
                break;
            case '.':
                tokens.push_back({Token::Point, {}});
                break;
            case ',':
                tokens.push_back({Token::Comma, {}});
                break;
            case '%':
                tokens.push_back({Token::Percent, {}});
                break;
            case ';':
                if (sections.size() < 3) {
                    sections.emplace_back();
                } else {
                    tokens.push_back({Token::Literal, ";"});
                }
                break;
            case '\\':
                if (i + 1 >= spec.size()) Fail("'\\' at the end of the specifier", spec);
                tokens.push_back({Token::Literal, std::string(1, spec[++i])});
                break;
            case '\'':
            case '"': {
                std::size_t end = spec.find(c, i + 1);
                if (end == std::string_view::npos) Fail("unterminated quoted text", spec);
                tokens.push_back({Token::Literal, std::string(spec.substr(i + 1, end - i - 1))});
                i = end;
                break;
            }
            default:
                tokens.push_back({Token::Literal, std::string(1, c)});
        }
    }
    return sections;
}

// roundedZero reports whether the value rounds to zero in this section.
std::string RenderSection(Decimal d, const std::vector<Token>& tokens, bool useSign,
                          bool* roundedZero = nullptr) {
    int pointAt = -1;
    int intPlaces = 0, fracPlaces = 0, firstIntZero = -1, lastFracZero = -1, percents = 0;
    for (int i = 0; i < static_cast<int>(tokens.size()); ++i) {
        const Token& t = tokens[static_cast<std::size_t>(i)];
        bool digit = t.type == Token::Zero || t.type == Token::Hash;
        if (t.type == Token::Point && pointAt < 0) {
            pointAt = i;
        } else if (digit && pointAt < 0) {
            if (t.type == Token::Zero && firstIntZero < 0) firstIntZero = intPlaces;
            ++intPlaces;
        } else if (digit) {
            if (t.type == Token::Zero) lastFracZero = fracPlaces;
            ++fracPlaces;
        } else if (t.type == Token::Percent) {
            ++percents;
        }
    }
    // Commas right before the (explicit or implicit) point scale by 1000; commas between integer
    // placeholders turn on grouping.
    const int count = static_cast<int>(tokens.size());
    auto typeAt = [&](int i) { return tokens[static_cast<std::size_t>(i)].type; };
    int lastIntDigit = -1;
    for (int i = 0; i < (pointAt < 0 ? count : pointAt); ++i)
        if (typeAt(i) == Token::Zero || typeAt(i) == Token::Hash) lastIntDigit = i;
    int scalingCommas = 0;
    if (pointAt >= 0) {
        for (int i = pointAt - 1; i >= 0 && typeAt(i) == Token::Comma; --i) ++scalingCommas;
    } else if (lastIntDigit >= 0) {
        for (int i = lastIntDigit + 1; i < count && typeAt(i) == Token::Comma; ++i) ++scalingCommas;
    }
    bool group = false;
    bool seenDigit = false;
    for (int i = 0; i < lastIntDigit; ++i) {
        if (typeAt(i) == Token::Zero || typeAt(i) == Token::Hash) seenDigit = true;
        if (typeAt(i) == Token::Comma && seenDigit) group = true;
    }

    if (!d.IsZero()) d.scale += 2 * percents - 3 * scalingCommas;
    RoundTo(d, d.scale + fracPlaces);
    if (roundedZero) *roundedZero = d.IsZero();

    int minInt = firstIntZero < 0 ? 0 : intPlaces - firstIntZero;
    int minFrac = lastFracZero + 1;
    std::string intDigits;
    if (d.scale > 0) {
        intDigits = d.digits.substr(
            0, static_cast<std::size_t>(std::min<int>(d.scale, static_cast<int>(d.digits.size()))));
        intDigits.resize(static_cast<std::size_t>(d.scale), '0');
    }
    if (static_cast<int>(intDigits.size()) < minInt)
        intDigits.insert(0, static_cast<std::size_t>(minInt) - intDigits.size(), '0');
    std::string fracDigits;
    for (int k = 0; k < fracPlaces; ++k) {
        int index = d.scale + k;
        fracDigits += index >= 0 && index < static_cast<int>(d.digits.size())
                          ? d.digits[static_cast<std::size_t>(index)]
                          : '0';
    }
    while (static_cast<int>(fracDigits.size()) > minFrac && fracDigits.back() == '0') fracDigits.pop_back();

    std::string out = useSign && d.negative && !d.IsZero() ? "-" : "";
    const int len = static_cast<int>(intDigits.size());
    auto emitInt = [&](int index) {
        out += intDigits[static_cast<std::size_t>(index)];
        int left = len - 1 - index;
        if (group && left > 0 && left % 3 == 0) out += ',';
    };
    int intSeen = 0, fracSeen = 0;
    bool pointDone = false;
    for (int i = 0; i < static_cast<int>(tokens.size()); ++i) {
        const Token& t = tokens[static_cast<std::size_t>(i)];
        bool digit = t.type == Token::Zero || t.type == Token::Hash;
        if (digit && !pointDone && i != pointAt && (pointAt < 0 || i < pointAt)) {
            if (intSeen == 0)
                for (int k = 0; k < len - intPlaces; ++k) emitInt(k);
            int index = len - intPlaces + intSeen;
            if (index >= 0) emitInt(index);
            ++intSeen;
        } else if (i == pointAt) {
            if (intPlaces == 0)
                for (int k = 0; k < len; ++k) emitInt(k);
            if (!fracDigits.empty()) out += '.';
            pointDone = true;
        } else if (digit) {
            if (fracSeen < static_cast<int>(fracDigits.size()))
                out += fracDigits[static_cast<std::size_t>(fracSeen)];
            ++fracSeen;
        } else if (t.type == Token::Percent) {
            out += '%';
        } else if (t.type == Token::Literal) {
            out += t.text;
        }
    }
    return out;
}

std::string Custom(const FormatArg& a, std::string_view spec) {
    Decimal d = NumberDecimal(a, IsInteger(a.kind()) ? 0 : BaseDigits(a.kind()));
    auto sections = ParseCustom(spec);
    const std::vector<Token>* chosen = &sections[0];
    bool useSign = true;
    if (d.negative && !d.IsZero() && sections.size() >= 2 && !sections[1].empty()) {
        chosen = &sections[1];
        useSign = false;
    }
    if (d.IsZero() && sections.size() >= 3 && !sections[2].empty()) chosen = &sections[2];
    bool roundedZero = false;
    std::string out = RenderSection(d, *chosen, useSign, &roundedZero);
    // A value that rounds to zero takes the zero section.
    if (roundedZero && sections.size() >= 3 && !sections[2].empty() && chosen != &sections[2])
        out = RenderSection(Decimal{}, sections[2], false);
    return out;
}

}  // namespace

std::string FormatValue(const FormatArg& value, std::string_view spec) {
    switch (value.kind()) {
        case Kind::String:
            return value.AsString();
        case Kind::Bool:
            return value.AsBool() ? "True" : "False";
        default:
            break;
    }
    if (!IsInteger(value.kind())) {
        double v = value.AsDouble();
        if (std::isnan(v)) return "NaN";
        if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
    }
    if (spec.empty()) return General(value, 0, 'G');
    bool standard = std::isalpha(static_cast<unsigned char>(spec[0])) && spec.size() <= 10;
    for (std::size_t i = 1; standard && i < spec.size(); ++i)
        standard = std::isdigit(static_cast<unsigned char>(spec[i])) != 0;
    if (standard) {
        int precision = spec.size() > 1 ? std::stoi(std::string(spec.substr(1))) : -1;
        if (precision > kMaxPrecision) Fail("precision is too large", spec);
        return Standard(value, spec[0], precision, spec);
    }
    return Custom(value, spec);
}

std::string FormatArgs(std::string_view format, std::span<const FormatArg> args) {
    std::string out;
    out.reserve(format.size() + 16);
    std::size_t i = 0;
    const std::size_t n = format.size();
    auto skipSpaces = [&] {
        while (i < n && format[i] == ' ') ++i;
    };
    auto readNumber = [&](int limit, std::string_view what) {
        if (i >= n || !std::isdigit(static_cast<unsigned char>(format[i])))
            Fail(fmt::format("expected {} at position {}", what, i), format);
        long long v = 0;
        while (i < n && std::isdigit(static_cast<unsigned char>(format[i]))) {
            v = v * 10 + (format[i++] - '0');
            if (v > limit) Fail(fmt::format("{} is too large", what), format);
        }
        return static_cast<int>(v);
    };
    while (i < n) {
        char c = format[i];
        if (c == '}') {
            if (i + 1 < n && format[i + 1] == '}') {
                out += '}';
                i += 2;
                continue;
            }
            Fail(fmt::format("unmatched '}}' at position {}", i), format);
        }
        if (c != '{') {
            out += c;
            ++i;
            continue;
        }
        if (i + 1 < n && format[i + 1] == '{') {
            out += '{';
            i += 2;
            continue;
        }
        ++i;
        int index = readNumber(kMaxAlignment, "an argument index");
        skipSpaces();
        int alignment = 0;
        if (i < n && format[i] == ',') {
            ++i;
            skipSpaces();
            bool left = i < n && format[i] == '-';
            if (left) ++i;
            alignment = readNumber(kMaxAlignment, "an alignment");
            if (left) alignment = -alignment;
            skipSpaces();
        }
        std::string spec;
        if (i < n && format[i] == ':') {
            ++i;
            while (true) {
                if (i >= n) Fail("unterminated format item", format);
                char s = format[i];
                if (s == '}' && i + 1 < n && format[i + 1] == '}') {
                    spec += '}';
                    i += 2;
                } else if (s == '}') {
                    break;
                } else if (s == '{' && i + 1 < n && format[i + 1] == '{') {
                    spec += '{';
                    i += 2;
                } else if (s == '{') {
                    Fail(fmt::format("unexpected '{{' at position {}", i), format);
                } else {
                    spec += s;
                    ++i;
                }
            }
        }
        if (i >= n || format[i] != '}') Fail(fmt::format("expected '}}' at position {}", i), format);
        ++i;
        if (index >= static_cast<int>(args.size()))
            throw FormatError(fmt::format("format item {{{}}} in \"{}\" has no argument ({} given)", index,
                                          format, args.size()));
        std::string text = FormatValue(args[static_cast<std::size_t>(index)], spec);
        // Alignment counts UTF-16 units.
        std::size_t width = static_cast<std::size_t>(std::abs(alignment));
        std::size_t units = Utf16Length(text);
        if (units < width && alignment > 0) out.append(width - units, ' ');
        out += text;
        if (units < width && alignment < 0) out.append(width - units, ' ');
    }
    return out;
}

}  // namespace Engine::Text
