/*
 * Expands "{index,alignment:specifier}" items in a format string. FormatArgs scans left to right
 * with one shared cursor, copies plain text and doubled braces, and hands each item's argument and
 * unescaped specifier to FormatValue. That function settles strings, booleans and non-finite
 * numbers itself and sends the rest to the general, standard or custom number formatter. The
 * returned text is padded last, since its width is known only then.
 */
#include "engine/text/format.h"

#include <fmt/format.h>

#include <cctype>
#include <cmath>
#include <cstdlib>

#include "engine/text/number_format.h"
#include "engine/text/utf.h"

namespace Engine::Strings {

namespace {
constexpr int kMaxPrecision = 1000;
// Also caps the argument index, which is read by the same number reader.
constexpr int kMaxAlignment = 1000000;
}  // namespace

using Detail::Fail;
using Detail::Kind;

std::string FormatValue(const FormatArg& value, std::string_view specifier) {
    switch (value.kind()) {
        // Strings and booleans ignore the specifier.
        case Kind::String:
            return value.AsString();
        case Kind::Bool:
            return value.AsBool() ? "True" : "False";
        default:
            break;
    }
    if (!Detail::IsInteger(value.kind())) {
        // Non-finite values must leave here, whatever the specifier, because the formatters below
        // work on decimal digits.
        double v = value.AsDouble();
        if (std::isnan(v)) return "NaN";
        if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
    }
    if (specifier.empty()) return Detail::General(value, 0, 'G');
    // A letter with only digits after it is a standard specifier.
    bool standard = std::isalpha(static_cast<unsigned char>(specifier[0])) != 0;
    // "N2" is standard, while "0.00" and "N2x" go to the custom formatter.
    for (std::size_t i = 1; standard && i < specifier.size(); ++i)
        standard = std::isdigit(static_cast<unsigned char>(specifier[i])) != 0;
    if (standard) {
        // -1 marks a missing precision, which keeps "N" distinct from "N0".
        int precision = -1;
        for (std::size_t i = 1; i < specifier.size(); ++i) {
            precision = (precision < 0 ? 0 : precision) * 10 + (specifier[i] - '0');
            // Checked after each digit, so a long run of digits fails before the int can overflow.
            if (precision > kMaxPrecision) Fail("precision is too large", specifier);
        }
        return Detail::Standard(value, specifier[0], precision, specifier);
    }
    return Detail::Custom(value, specifier);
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
        // No spaces are skipped before the index, so "{ 0}" fails, while "{0 , -5 }" is accepted.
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
        std::string specifier;
        if (i < n && format[i] == ':') {
            ++i;
            while (true) {
                if (i >= n) Fail("unterminated format item", format);
                char s = format[i];
                // A pair of braces is taken as an escape before a single one can close the item.
                // In "{0:{{0}}}" the first two closing braces join the specifier and the third
                // ends the item, so 5 prints as "{5}".
                if (s == '}' && i + 1 < n && format[i + 1] == '}') {
                    specifier += '}';
                    i += 2;
                } else if (s == '}') {
                    // The cursor stays on the closing brace, which the check after the loop
                    // expects to find.
                    break;
                } else if (s == '{' && i + 1 < n && format[i + 1] == '{') {
                    specifier += '{';
                    i += 2;
                } else if (s == '{') {
                    Fail(fmt::format("unexpected '{{' at position {}", i), format);
                } else {
                    specifier += s;
                    ++i;
                }
            }
        }
        if (i >= n || format[i] != '}') Fail(fmt::format("expected '}}' at position {}", i), format);
        ++i;
        // Arguments that no item refers to are not an error.
        if (index >= static_cast<int>(args.size()))
            throw FormatError(fmt::format("format item {{{}}} in \"{}\" has no argument ({} given)", index,
                                          format, args.size()));
        std::string text = FormatValue(args[static_cast<std::size_t>(index)], specifier);
        // Alignment counts UTF-16 units.
        std::size_t width = static_cast<std::size_t>(std::abs(alignment));
        // The text is UTF-8, so its byte size would overstate the width of non-ASCII characters.
        std::size_t units = Utf16Length(text);
        // Positive alignment pads on the left and negative on the right: "ab" with 6 gets four
        // spaces in front. Longer text is never cut.
        if (units < width && alignment > 0) out.append(width - units, ' ');
        out += text;
        if (units < width && alignment < 0) out.append(width - units, ' ');
    }
    return out;
}

}  // namespace Engine::Strings
