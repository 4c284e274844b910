#pragma once
// RichTextUtility: builders that wrap a text in one rich-text tag of the text renderer, so code
// can compose styled strings without writing tags by hand. Nothing is escaped or checked: a text
// holding tag characters is embedded as it is.
#include <cstdint>
#include <string>
#include <string_view>

namespace Kestrune::UI {

class RichTextUtility {
public:
    enum class EUnit : int32_t { Pixel = 0, Unit = 1, Percentage = 2 };

    // "{0}px", "{0}em", "{0}%" with the value in plain decimal form ("1.5px"); "" for another unit.
    static std::string GetUnitText(EUnit unit, float value);
    // "#RRGGBBAA" / "#AA": two uppercase hexadecimal digits per channel.
    static std::string ColorCode(uint8_t r, uint8_t g, uint8_t b, uint8_t a);
    static std::string AlphaCode(uint8_t a);

    static std::string Alignment(std::string_view s);  // always right alignment
    static std::string Color(std::string_view s, uint8_t r, uint8_t g, uint8_t b, uint8_t a);
    static std::string Alpha(std::string_view s, uint8_t a);
    static std::string Bold(std::string_view s);
    static std::string Italic(std::string_view s);
    static std::string CharacterSpacing(std::string_view s, EUnit unit, float value);
    static std::string Font(std::string_view s, std::string_view fontAssetName,
                            std::string_view materialName);
    static std::string Indentation(std::string_view s, EUnit unit, float value);
    static std::string LineHeight(std::string_view s, EUnit unit, float value);
    static std::string LineIndentation(std::string_view s, EUnit unit, float value);
    static std::string Link(std::string_view s, std::string_view linkKey);
    static std::string Lowercase(std::string_view s);
    static std::string Uppercase(std::string_view s);
    static std::string Smallcaps(std::string_view s);
    static std::string Margin(std::string_view s, EUnit unit, float value);
    static std::string MarginLeft(std::string_view s, EUnit unit, float value);
    static std::string MarginRight(std::string_view s, EUnit unit, float value);
    static std::string Mark(std::string_view s, uint8_t r, uint8_t g, uint8_t b, uint8_t a);
    static std::string Monospacing(std::string_view s, EUnit unit, float value);
    static std::string Noparse(std::string_view s);
    static std::string NonBreakingSpaces(std::string_view s);
    static std::string HorizontalPosition(std::string_view s, EUnit unit, float value);
    static std::string FontSize(std::string_view s, EUnit unit, float value);
    static std::string HorizontalSpace(EUnit unit, float value);
    static std::string Sprite(std::string_view assetName, std::string_view spriteName, uint8_t r, uint8_t g,
                              uint8_t b, uint8_t a);
    static std::string Strikethrough(std::string_view s);
    static std::string Underline(std::string_view s);
    static std::string Style(std::string_view s, std::string_view styleName);
    static std::string Subscript(std::string_view s);
    static std::string Superscript(std::string_view s);
    static std::string VerticalOffset(std::string_view s, EUnit unit, float value);
    static std::string TextWidth(std::string_view s, EUnit unit, float value);
};

}  // namespace Kestrune::UI
