#pragma once
// A deterministic text layout for a headless UI, with fixed metrics so that the place of every
// glyph is known without fonts:
//
// - A character (UTF-8 code point; invalid bytes count one each) of font size s advances by
//   s * advance / fontSize (half the size with the defaults) and its box is that wide and s high.
//   Bold and italic do not change the metrics.
// - A sprite (<sprite ...>) is a square of the current size; a quad (<quad ... size=S width=W />)
//   is S high and S * W wide.
// - A line is as high as its largest glyph size (the current size for a line without glyphs);
//   glyph boxes stand on the line's baseline, the line's height below its top; the next line
//   starts lineSpacing times that height lower.
// - Wrapping breaks after the last space on the line that has something before it, or inside a
//   word longer than the line. The space a break happens at stays at the end of its line with no
//   width; "\n" ends a line and has no glyph.
//
// Rich text (when enabled) understands <color=#RGB[A]|#RRGGBB[AA]|name> (any other value gives
// the colour (0, 0, 0, 0)), <size=N|Npx|Nem|N%>,
// <b>, <i>, <u>, <link=id> (the id may be quoted), <sprite=asset name=n color=c> (every part
// optional), <quad name=n size=S width=W /> and their closing tags (</color>, </size>, </b>,
// </i>, </u>, </link>), the colour shorthand <#RRGGBB> (any HTML hex form; closed by </color>) and
// <noparse>...</noparse> (everything between is text). Nested colours and sizes restore the outer one when closed. A tag is at
// most 128 bytes; anything else between < and > (or a tag with a value that does not parse) is
// laid out as text.
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/math/color.h"

namespace Engine {

struct TextSpan {
    uint32_t start = 0;  // byte offset in the laid-out text
    uint32_t length = 0;
    std::string_view In(std::string_view text) const { return text.substr(start, length); }
    bool empty() const { return length == 0; }
};

struct TextLine {
    size_t start = 0;    // byte offset of the line's text
    size_t length = 0;   // bytes, without the line break or the space the line broke at
    int characters = 0;  // glyphs on the line, the space it broke at included
    float width = 0;     // advance of the line's glyphs
    int firstGlyph = 0;
    float ascent = 0;  // largest glyph size on the line
    float top = 0;     // distance of the line's top below the first line's top (<= 0)
    float height = 0;  // ascent * lineSpacing: the step to the next line
    float baseline() const { return top - ascent; }
};

enum class TextGlyphKind : uint8_t { Character = 0, Sprite = 1, Quad = 2 };

namespace TextStyle {
inline constexpr uint8_t Bold = 1, Italic = 2, Underline = 4;
}

struct TextGlyph {
    TextGlyphKind kind = TextGlyphKind::Character;
    uint8_t style = 0;        // TextStyle bits
    bool hasColor = false;    // a colour tag applies
    bool breakSpace = false;  // the space a wrap broke at (no width)
    char32_t codePoint = 0;
    Color32 color;
    uint32_t source = 0;  // byte offset of the character, or of the sprite or quad tag
    int line = 0;
    int link = -1;     // index in TextLayout::links
    int element = -1;  // index in TextLayout::elements (sprites and quads)
    float size = 0;
    float x = 0, y = 0;  // lower-left corner: x from the line's start, y the line's baseline
    float width = 0, height = 0;
    float advance = 0;
};

struct TextLinkInfo {
    TextSpan id;
    int firstGlyph = 0;
    int glyphCount = 0;
};

// A sprite or quad tag.
struct TextElement {
    TextGlyphKind kind = TextGlyphKind::Sprite;
    TextSpan asset;  // sprite asset name (empty: the default one)
    TextSpan name;
    int index = -1;  // <sprite=N>: the sprite index
    bool hasColor = false;
    Color32 color;
    TextSpan tag;  // the whole tag
};

struct TextLayoutSettings {
    float advance = 7;    // per character at fontSize
    float wrapWidth = 0;  // <= 0: no wrapping
    float fontSize = 0;   // <= 0: twice the advance
    float lineSpacing = 1;
    bool richText = false;
};

struct TextLayout {
    std::vector<TextLine> lines;
    std::vector<TextGlyph> glyphs;
    std::vector<TextLinkInfo> links;
    std::vector<TextElement> elements;
    // Working storage of the tag stacks, kept for reuse.
    std::vector<Color32> colorStack;
    std::vector<float> sizeStack;

    // The index of the first glyph whose source is at or after `byteOffset` (glyphs.size() when
    // none is).
    int GlyphAtOrAfter(size_t byteOffset) const;
    // Height of the lines from the first up to (not including) `lineCount`.
    float HeightOf(size_t lineCount) const;
    float MaxLineWidth() const;
};

// Lays out `text` (the layout's storage is reused: a warm layout allocates nothing).
void LayoutText(std::string_view text, const TextLayoutSettings& settings, TextLayout& layout);
// The lines only (plain or rich as the settings say).
void LayoutText(std::string_view text, const TextLayoutSettings& settings, std::vector<TextLine>& lines);

// Code points of a UTF-8 text, line breaks excluded.
int CountCharacters(std::string_view text);

}  // namespace Engine
