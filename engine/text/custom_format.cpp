/*
 * Renders a number through a placeholder pattern such as "#,##0.00". The pattern is split into
 * token lists, one per section, and the sign or a zero value selects the list to use. Rendering
 * then takes two passes over that list: the first counts places, percents and commas, which fix
 * the scaling and rounding of the decimal, and the second emits digits and literals in pattern
 * order. Rounding can turn a value into zero, so the section choice is checked again after
 * rendering.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "engine/text/number_format.h"

namespace Engine::Strings::Detail {

namespace {

// Custom numeric format: '0' and '#' digit placeholders, '.', ',' grouping and scaling, '%',
// quoted literals, '\' escapes and up to three ';' sections (positive; negative; zero).
struct Token {
    // Only Literal tokens carry text; the other types are fully described by their type.
    enum Type { Zero, Hash, Point, Comma, Percent, Literal } type;
    std::string text;
};

std::vector<std::vector<Token>> ParseCustom(std::string_view specifier) {
    std::vector<std::vector<Token>> sections(1);
    for (std::size_t i = 0; i < specifier.size(); ++i) {
        char c = specifier[i];
        // Fetched anew for each character, because adding a section can reallocate the outer
        // vector and leave an older reference dangling.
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
                // After the third section a ';' is plain text, so "a;b;c;d" ends with the section
                // "c;d".
                if (sections.size() < 3) {
                    sections.emplace_back();
                } else {
                    tokens.push_back({Token::Literal, ";"});
                }
                break;
            case '\\':
                if (i + 1 >= specifier.size()) Fail("'\\' at the end of the specifier", specifier);
                tokens.push_back({Token::Literal, std::string(1, specifier[++i])});
                break;
            case '\'':
            case '"': {
                // Only the same quote character closes the text, and a backslash inside has no
                // special meaning. Empty quotes still add a token, so the section counts as
                // non-empty: "0;;''" prints nothing for zero.
                std::size_t end = specifier.find(c, i + 1);
                if (end == std::string_view::npos) Fail("unterminated quoted text", specifier);
                tokens.push_back({Token::Literal, std::string(specifier.substr(i + 1, end - i - 1))});
                i = end;
                break;
            }
            default:
                // Multi-byte UTF-8 characters pass through one byte per token and come out in the
                // same order.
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
            // Each integer place from the first '0' onwards is mandatory, even a '#': "#0#" has
            // three places, firstIntZero is 1, so at least two digits are printed.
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
        // With 1234, "0,.0" has one scaling comma, which lowers the scale from 4 to 1 and gives
        // "1.2".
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

    // The scale is the number of digits before the decimal point, so 0.25 (digits "25", scale 0)
    // becomes 25 under one '%'. This must precede rounding, which depends on the shifted scale.
    if (!d.IsZero()) d.scale += 2 * percents - 3 * scalingCommas;
    RoundTo(d, d.scale + fracPlaces);
    if (roundedZero) *roundedZero = d.IsZero();

    int minInt = firstIntZero < 0 ? 0 : intPlaces - firstIntZero;
    int minFrac = lastFracZero + 1;
    std::string intDigits;
    if (d.scale > 0) {
        intDigits = d.digits.substr(
            0, static_cast<std::size_t>(std::min<int>(d.scale, static_cast<int>(d.digits.size()))));
        // Pads when the stored digits stop short of the point: digits "12" with scale 4 become
        // "1200".
        intDigits.resize(static_cast<std::size_t>(d.scale), '0');
    }
    if (static_cast<int>(intDigits.size()) < minInt)
        intDigits.insert(0, static_cast<std::size_t>(minInt) - intDigits.size(), '0');
    std::string fracDigits;
    for (int k = 0; k < fracPlaces; ++k) {
        // The index is negative for zeros directly after the point: 0.05 has scale -1, so its
        // first fraction digit is '0' and the second is '5'.
        int index = d.scale + k;
        fracDigits += index >= 0 && index < static_cast<int>(d.digits.size())
                          ? d.digits[static_cast<std::size_t>(index)]
                          : '0';
    }
    while (static_cast<int>(fracDigits.size()) > minFrac && fracDigits.back() == '0') fracDigits.pop_back();

    // The sign precedes the whole section, literals included: -5 under "$0" gives "-$5". A value
    // rounded to zero gets none.
    std::string out = useSign && d.negative && !d.IsZero() ? "-" : "";
    const int len = static_cast<int>(intDigits.size());
    auto emitInt = [&](int index) {
        out += intDigits[static_cast<std::size_t>(index)];
        // Padding zeros are grouped too: 12 under "0,000" gives "0,012".
        int left = len - 1 - index;
        if (group && left > 0 && left % 3 == 0) out += ',';
    };
    int intSeen = 0, fracSeen = 0;
    bool pointDone = false;
    for (int i = 0; i < static_cast<int>(tokens.size()); ++i) {
        const Token& t = tokens[static_cast<std::size_t>(i)];
        bool digit = t.type == Token::Zero || t.type == Token::Hash;
        if (digit && !pointDone && i != pointAt && (pointAt < 0 || i < pointAt)) {
            // The first placeholder also takes the digits that exceed the places, so 12345 under
            // "0-00" gives "123-45".
            if (intSeen == 0)
                for (int k = 0; k < len - intPlaces; ++k) emitInt(k);
            int index = len - intPlaces + intSeen;
            // With fewer digits than places the index starts negative, and those leading '#'
            // places print nothing.
            if (index >= 0) emitInt(index);
            ++intSeen;
        } else if (i == pointAt) {
            // Without integer placeholders the point itself emits the integer part: 12.5 under
            // ".00" gives "12.50".
            if (intPlaces == 0)
                for (int k = 0; k < len; ++k) emitInt(k);
            // The point disappears when no fraction digits remain, so 3 under "0.##" gives "3".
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

}  // namespace

std::string Custom(const FormatArg& a, std::string_view specifier) {
    Decimal d = NumberDecimal(a, IsInteger(a.kind()) ? 0 : BaseDigits(a.kind()));
    auto sections = ParseCustom(specifier);
    const std::vector<Token>* chosen = &sections[0];
    bool useSign = true;
    // The negative section supplies its own sign: -5 under "0;(0)" gives "(5)". If it is empty,
    // the first section is used and the minus sign is kept.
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

}  // namespace Engine::Strings::Detail
