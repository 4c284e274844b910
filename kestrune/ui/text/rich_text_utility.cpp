/*
 * Builds rich-text strings by plain concatenation. Most builders format their argument with
 * GetUnitText, ColorCode or Quoted and hand it to Wrap, which puts the opening and closing tag
 * around the text; tags with a second attribute or without a closing half are joined by hand.
 * Nothing is kept between calls, so results can be nested by passing one builder's output to
 * another as its text.
 */
#include "kestrune/ui/text/rich_text_utility.h"

#include <charconv>
#include <cmath>

namespace Kestrune::UI {

namespace {

// Adds up the sizes first so that the result is allocated once. The views are read only during the
// call, so the temporary strings callers pass in live long enough.
std::string Join(std::initializer_list<std::string_view> parts) {
    size_t n = 0;
    for (std::string_view p : parts) n += p.size();
    std::string out;
    out.reserve(n);
    for (std::string_view p : parts) out += p;
    return out;
}

// "<name=value>s</name>"
std::string Wrap(std::string_view name, std::string_view value, std::string_view s) {
    // The value goes in exactly as given, so a caller that needs quotes around it passes it
    // through Quoted first. Wrap("size", "20px", "Hi") gives "<size=20px>Hi</size>".
    return Join({"<", name, "=", value, ">", s, "</", name, ">"});
}
std::string Wrap(std::string_view name, std::string_view s) {
    return Join({"<", name, ">", s, "</", name, ">"});
}

std::string Quoted(std::string_view s) {
    return Join({"\"", s, "\""});
}

// Writes the high four bits, then the low four, so small values keep their leading zero: 175 gives
// "AF" and 10 gives "0A".
void AppendHex(std::string& out, uint8_t v) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    out += kDigits[v >> 4];
    out += kDigits[v & 15];
}

std::string PlainNumber(float value) {
    // NaN and the infinities are spelled out here because to_chars would write them as "nan" and
    // "inf".
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    char buffer[64];
    // Fixed format without a precision gives the shortest digits that read back as the same float,
    // with no exponent and no influence of the locale: 1.5 gives "1.5", 2 gives "2" and 0.00001
    // gives "0.00001". The longest float in this form stays below the 64 characters of the buffer.
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    return ec == std::errc() ? std::string(buffer, end) : std::string();
}

}  // namespace

std::string RichTextUtility::GetUnitText(EUnit unit, float value) {
    switch (unit) {
        case EUnit::Pixel:
            return PlainNumber(value) + "px";
        case EUnit::Unit:
            return PlainNumber(value) + "em";
        case EUnit::Percentage:
            return PlainNumber(value) + "%";
    }
    // Reached only by a value cast from outside the enum; a builder using the result then writes
    // nothing after the equals sign.
    return {};
}

std::string RichTextUtility::ColorCode(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    std::string out = "#";
    // The order is red, green, blue, alpha: (255, 128, 0, 255) gives "#FF8000FF".
    AppendHex(out, r), AppendHex(out, g), AppendHex(out, b), AppendHex(out, a);
    return out;
}

std::string RichTextUtility::AlphaCode(uint8_t a) {
    std::string out = "#";
    AppendHex(out, a);
    return out;
}

std::string RichTextUtility::Alignment(std::string_view s) {
    return Join({"<align=\"right\">", s, "</align>"});
}
std::string RichTextUtility::Color(std::string_view s, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    return Wrap("color", ColorCode(r, g, b, a), s);
}
std::string RichTextUtility::Alpha(std::string_view s, uint8_t a) {
    return Wrap("alpha", AlphaCode(a), s);
}
std::string RichTextUtility::Bold(std::string_view s) {
    return Wrap("b", s);
}
std::string RichTextUtility::Italic(std::string_view s) {
    return Wrap("i", s);
}
std::string RichTextUtility::CharacterSpacing(std::string_view s, EUnit unit, float value) {
    // The unit is glued to the number: 0.5 with EUnit::Unit gives "<cspace=0.5em>".
    return Wrap("cspace", GetUnitText(unit, value), s);
}
std::string RichTextUtility::Font(std::string_view s, std::string_view fontAssetName,
                                  std::string_view materialName) {
    // The opening tag grows in steps because the material attribute is optional, while the closing
    // tag stays the bare name. With "Main" and "Glow" it becomes <font="Main" material="Glow">; an
    // empty material name leaves the attribute out.
    std::string open = Join({"<font=", Quoted(fontAssetName)});
    if (!materialName.empty()) open += Join({" material=", Quoted(materialName)});
    return Join({open, ">", s, "</font>"});
}
std::string RichTextUtility::Indentation(std::string_view s, EUnit unit, float value) {
    return Wrap("indent", GetUnitText(unit, value), s);
}
std::string RichTextUtility::LineHeight(std::string_view s, EUnit unit, float value) {
    return Wrap("line-height", GetUnitText(unit, value), s);
}
std::string RichTextUtility::LineIndentation(std::string_view s, EUnit unit, float value) {
    return Wrap("line-indent", GetUnitText(unit, value), s);
}
std::string RichTextUtility::Link(std::string_view s, std::string_view linkKey) {
    return Wrap("link", Quoted(linkKey), s);
}
std::string RichTextUtility::Lowercase(std::string_view s) {
    return Wrap("lowercase", s);
}
std::string RichTextUtility::Uppercase(std::string_view s) {
    return Wrap("uppercase", s);
}
std::string RichTextUtility::Smallcaps(std::string_view s) {
    return Wrap("smallcaps", s);
}
std::string RichTextUtility::Margin(std::string_view s, EUnit unit, float value) {
    return Wrap("margin", GetUnitText(unit, value), s);
}
std::string RichTextUtility::MarginLeft(std::string_view s, EUnit unit, float value) {
    return Wrap("margin-left", GetUnitText(unit, value), s);
}
std::string RichTextUtility::MarginRight(std::string_view s, EUnit unit, float value) {
    return Wrap("margin-right", GetUnitText(unit, value), s);
}
std::string RichTextUtility::Mark(std::string_view s, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    return Wrap("mark", ColorCode(r, g, b, a), s);
}
std::string RichTextUtility::Monospacing(std::string_view s, EUnit unit, float value) {
    return Wrap("mspace", GetUnitText(unit, value), s);
}
std::string RichTextUtility::Noparse(std::string_view s) {
    return Wrap("noparse", s);
}
std::string RichTextUtility::NonBreakingSpaces(std::string_view s) {
    return Wrap("nobr", s);
}
std::string RichTextUtility::HorizontalPosition(std::string_view s, EUnit unit, float value) {
    return Wrap("pos", GetUnitText(unit, value), s);
}
std::string RichTextUtility::FontSize(std::string_view s, EUnit unit, float value) {
    // A percentage is written as the number given, so half as large again is 150, not 1.5: the
    // result starts with "<size=150%>".
    return Wrap("size", GetUnitText(unit, value), s);
}
std::string RichTextUtility::HorizontalSpace(EUnit unit, float value) {
    // This tag encloses no text, so it has no closing half: 20 pixels give "<space=20px>".
    return Join({"<space=", GetUnitText(unit, value), ">"});
}
std::string RichTextUtility::Sprite(std::string_view assetName, std::string_view spriteName, uint8_t r,
                                    uint8_t g, uint8_t b, uint8_t a) {
    // Also a tag that stands alone. Both names are quoted, the colour code is not: <sprite="Icons"
    // name="coin" color=#FFFFFFFF>.
    return Join(
        {"<sprite=", Quoted(assetName), " name=", Quoted(spriteName), " color=", ColorCode(r, g, b, a), ">"});
}
std::string RichTextUtility::Strikethrough(std::string_view s) {
    return Wrap("s", s);
}
std::string RichTextUtility::Underline(std::string_view s) {
    return Wrap("u", s);
}
std::string RichTextUtility::Style(std::string_view s, std::string_view styleName) {
    // The style name is quoted, as in <style="Title">Hi</style>.
    return Wrap("style", Quoted(styleName), s);
}
std::string RichTextUtility::Subscript(std::string_view s) {
    return Wrap("sub", s);
}
std::string RichTextUtility::Superscript(std::string_view s) {
    return Wrap("sup", s);
}
std::string RichTextUtility::VerticalOffset(std::string_view s, EUnit unit, float value) {
    // A negative value keeps its minus sign: -4 pixels give "<voffset=-4px>".
    return Wrap("voffset", GetUnitText(unit, value), s);
}
std::string RichTextUtility::TextWidth(std::string_view s, EUnit unit, float value) {
    return Wrap("width", GetUnitText(unit, value), s);
}

}  // namespace Kestrune::UI
