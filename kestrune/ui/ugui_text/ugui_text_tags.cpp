/*
 * Finds the next link or quad tag in a text by scanning for the tag's fixed opening literal and
 * then checking the parts after it in order. The helpers work on byte offsets and report failure
 * as npos or false; the two finders turn the offsets into groups relative to the start of the
 * whole text, not to `from`. The match is written only on success, so a failed call leaves the
 * caller's struct as it was.
 */
#include "kestrune/ui/ugui_text/ugui_text_tags.h"

namespace Kestrune::UI {

namespace {

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// \d*\.?\d+%? at `pos`: the end of the match, or npos. The following literal never starts with a
// digit, a dot or a percent sign, so the longest match is the only one that can succeed.
size_t MatchNumber(std::string_view s, size_t pos) {
    // Traced from offset 0: "12.5%" gives 5, ".5" gives 2, "12." stops at 2 before the dot, and
    // "." alone gives npos.
    size_t i = pos;
    while (i < s.size() && IsDigit(s[i])) ++i;
    size_t end = i > pos ? i : std::string_view::npos;
    if (i < s.size() && s[i] == '.') {
        size_t j = i + 1;
        while (j < s.size() && IsDigit(s[j])) ++j;
        if (j > i + 1) end = j;
    }
    if (end == std::string_view::npos) return end;
    if (end < s.size() && s[end] == '%') ++end;
    return end;
}

bool LiteralAt(std::string_view s, size_t pos, std::string_view literal) {
    // substr throws when pos is past the end, hence the size test; a tail shorter than the literal
    // compares unequal.
    return s.size() >= pos && s.substr(pos, literal.size()) == literal;
}

}  // namespace

bool FindUrlTag(std::string_view s, size_t from, UrlTagMatch& m) {
    static constexpr std::string_view kOpen = "<a href=", kColor = " color=", kClose = "</a>";
    for (size_t p = s.find(kOpen, from); p != std::string_view::npos; p = s.find(kOpen, p + 1)) {
        const size_t nameStart = p + kOpen.size();
        size_t i = nameStart;
        while (i < s.size() && s[i] != '>' && !IsSpace(s[i])) ++i;
        if (i == nameStart || !LiteralAt(s, i, kColor)) continue;
        const size_t colorStart = i + kColor.size();
        const size_t gt = s.find('>', colorStart);
        if (gt == std::string_view::npos) return false;  // no later start can close either
        const size_t close = s.find(kClose, gt + 1);
        if (close == std::string_view::npos) return false;
        // With name 7, colour red and text Go in a tag at offset 0, i is 9, gt 19 and close 22, so
        // the length is 26.
        m.index = p;
        m.length = close + kClose.size() - p;
        m.name = {nameStart, i - nameStart};
        m.color = {colorStart, gt - colorStart};
        m.text = {gt + 1, close - gt - 1};
        return true;
    }
    return false;
}

bool FindQuadTag(std::string_view s, size_t from, QuadTagMatch& m) {
    static constexpr std::string_view kOpen = "<quad name=", kSize = " size=", kWidth = " width=",
                                      kEnd = " />";
    for (size_t p = s.find(kOpen, from); p != std::string_view::npos; p = s.find(kOpen, p + 1)) {
        const size_t nameStart = p + kOpen.size();
        // The lazy name: try each " size=" after at least one character of name.
        for (size_t q = s.find(kSize, nameStart + 1); q != std::string_view::npos; q = s.find(kSize, q + 1)) {
            const size_t sizeStart = q + kSize.size();
            const size_t sizeEnd = MatchNumber(s, sizeStart);
            // A failed size or width moves on to the next " size=", so the name then grows over
            // the rejected part, even past a " />".
            if (sizeEnd == std::string_view::npos || !LiteralAt(s, sizeEnd, kWidth)) continue;
            const size_t widthStart = sizeEnd + kWidth.size();
            const size_t widthEnd = MatchNumber(s, widthStart);
            if (widthEnd == std::string_view::npos || !LiteralAt(s, widthEnd, kEnd)) continue;
            m.index = p;
            m.length = widthEnd + kEnd.size() - p;
            m.name = {nameStart, q - nameStart};
            m.size = {sizeStart, sizeEnd - sizeStart};
            m.width = {widthStart, widthEnd - widthStart};
            return true;
        }
    }
    return false;
}

}  // namespace Kestrune::UI
