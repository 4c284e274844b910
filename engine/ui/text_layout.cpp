#include "engine/ui/text_layout.h"

namespace Engine {

namespace {

bool IsLead(unsigned char c) { return (c & 0xC0) != 0x80; }

void AddLine(std::vector<TextLine>& lines, size_t start, size_t end, int chars, float advance) {
    lines.push_back(TextLine{start, end - start, chars, chars * advance});
}

}  // namespace

int CountCharacters(std::string_view text) {
    int n = 0;
    for (unsigned char c : text)
        if (IsLead(c) && c != '\n') ++n;
    return n;
}

void LayoutText(std::string_view text, const TextLayoutSettings& s, std::vector<TextLine>& lines) {
    lines.clear();
    const int perLine = s.wrapWidth > 0 && s.advance > 0 ? static_cast<int>(s.wrapWidth / s.advance + 1e-4f) : 0;
    size_t start = 0;
    int chars = 0;
    size_t lastSpace = std::string_view::npos;  // byte offset of the last space on the line
    int charsAtSpace = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '\n') {
            AddLine(lines, start, i, chars, s.advance);
            start = i + 1, chars = 0, lastSpace = std::string_view::npos;
            continue;
        }
        if (!IsLead(c)) continue;
        if (perLine > 0 && chars >= perLine && c != ' ') {
            if (lastSpace != std::string_view::npos && lastSpace > start) {
                // Break at the last space; it is dropped.
                AddLine(lines, start, lastSpace, charsAtSpace, s.advance);
                chars -= charsAtSpace + 1;
                start = lastSpace + 1;
            } else {
                AddLine(lines, start, i, chars, s.advance);
                start = i, chars = 0;
            }
            lastSpace = std::string_view::npos;
        }
        if (c == ' ') {
            if (perLine > 0 && chars >= perLine) {
                // A space that does not fit ends the line.
                AddLine(lines, start, i, chars, s.advance);
                start = i + 1, chars = 0, lastSpace = std::string_view::npos;
                continue;
            }
            lastSpace = i, charsAtSpace = chars;
        }
        ++chars;
    }
    AddLine(lines, start, text.size(), chars, s.advance);
}

}  // namespace Engine
