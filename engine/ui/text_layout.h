#pragma once
// A deterministic text layout for a headless UI: every character (UTF-8 code point) advances by
// the same width, lines are a fixed height apart. Wrapping breaks after the last space that
// fits, or inside a word longer than the line.
#include <string_view>
#include <vector>

namespace Engine {

struct TextLine {
    size_t start = 0;   // byte offset of the first character
    size_t length = 0;  // bytes, without the line break
    int characters = 0;
    float width = 0;
};

struct TextLayoutSettings {
    float advance = 7;      // per character
    float wrapWidth = 0;    // <= 0: no wrapping
};

// Replaces `lines` (the vector's capacity is reused).
void LayoutText(std::string_view text, const TextLayoutSettings& settings, std::vector<TextLine>& lines);

// Code points of a UTF-8 text, line breaks excluded.
int CountCharacters(std::string_view text);

}  // namespace Engine
