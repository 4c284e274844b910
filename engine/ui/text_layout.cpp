/*
 * Lays out a string, with optional rich-text tags, into lines, glyphs, links and inline elements.
 * Builder walks the bytes once: newlines close lines, recognised tags change the current style or
 * add an element, and the rest becomes glyphs, with AddGlyph wrapping as it goes. Coordinates are
 * filled in only at the end by Place, because a line's height depends on which glyphs finally stay
 * on it. Results refer to the text by byte offsets, so they can be read against any identical copy
 * of it.
 */
#include "engine/ui/text_layout.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "engine/math/html_color.h"

namespace Engine {

namespace {

constexpr size_t kMaxTagLength = 128;

// UTF-8 continuation bytes have 10 as their top two bits; every other byte, ASCII included, counts
// as a lead.
bool IsLead(unsigned char c) {
    return (c & 0xC0) != 0x80;
}

// The code point at `i` (advancing `i` past it); invalid sequences give U+FFFD for their lead
// byte and the continuation bytes that follow it.
char32_t NextCodePoint(std::string_view s, size_t& i) {
    const unsigned char c = static_cast<unsigned char>(s[i++]);
    // The lead byte's high bits tell how many continuation bytes follow, and -1 marks a byte that
    // cannot start a character. For C3 A9, C3 >> 5 is 6, so one byte follows: the lead gives 3,
    // and (3 << 6) | 29 hex is E9, the letter é.
    int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
    char32_t cp = extra == 0 ? c : extra == 1 ? (c & 0x1F) : extra == 2 ? (c & 0x0F) : (c & 0x07);
    bool valid = extra >= 0;
    for (int k = 0; k < std::max(extra, 0); ++k) {
        if (i >= s.size() || IsLead(static_cast<unsigned char>(s[i]))) {
            valid = false;
            break;
        }
        cp = (cp << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
    }
    while (i < s.size() && !IsLead(static_cast<unsigned char>(s[i]))) {
        valid = false;  // stray continuation bytes belong to this character
        ++i;
    }
    return valid ? cp : U'\uFFFD';
}

char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool NameIs(std::string_view name, std::string_view lower) {
    if (name.size() != lower.size()) return false;
    for (size_t i = 0; i < name.size(); ++i)
        if (Lower(name[i]) != lower[i]) return false;
    return true;
}

// One "key=value" (or a bare key) of a tag's inside, from `pos`.
struct Attribute {
    std::string_view key;
    TextSpan value;  // offsets in the whole text
    bool hasValue = false;
};

// Splits a tag's inside into attributes. It works on the whole text with a start and end position,
// not on a cut-out piece, so that the value spans are offsets that stay usable after parsing.
class TagReader {
public:
    TagReader(std::string_view text, size_t innerStart, size_t innerLength)
        : text_(text), pos_(innerStart), end_(innerStart + innerLength) {
        // A self-closing tag's "/" is not part of its last value.
        if (end_ > pos_ && text_[end_ - 1] == '/') --end_;
    }
    // Returns false both at the end and on an unclosed quote, so callers must look at `malformed`
    // after their loop. Quoted values may contain spaces; unquoted ones end at the next space.
    bool Next(Attribute& a, bool& malformed) {
        while (pos_ < end_ && text_[pos_] == ' ') ++pos_;
        if (pos_ >= end_) return false;
        const size_t keyStart = pos_;
        while (pos_ < end_ && text_[pos_] != '=' && text_[pos_] != ' ') ++pos_;
        a.key = text_.substr(keyStart, pos_ - keyStart);
        a.hasValue = false;
        a.value = {};
        if (pos_ < end_ && text_[pos_] == '=') {
            ++pos_;
            a.hasValue = true;
            if (pos_ < end_ && text_[pos_] == '"') {
                const size_t close = text_.find('"', pos_ + 1);
                // The search runs over the whole text, so a quote found beyond the tag's end must
                // be rejected as well.
                if (close == std::string_view::npos || close >= end_) {
                    malformed = true;
                    return false;
                }
                a.value = {static_cast<uint32_t>(pos_ + 1), static_cast<uint32_t>(close - pos_ - 1)};
                pos_ = close + 1;
            } else {
                const size_t valueStart = pos_;
                while (pos_ < end_ && text_[pos_] != ' ') ++pos_;
                a.value = {static_cast<uint32_t>(valueStart), static_cast<uint32_t>(pos_ - valueStart)};
            }
        }
        return true;
    }

private:
    std::string_view text_;
    size_t pos_, end_;
};

bool ParseFloat(std::string_view s, float& value) {
    if (s.empty()) return false;
    const char* first = s.data();
    // std::from_chars does not accept a leading plus sign, so it is skipped first. The whole
    // string has to be consumed, which rejects "12abc", and isfinite rejects "inf" and "nan",
    // which from_chars can parse.
    if (*first == '+') ++first;
    auto [ptr, ec] = std::from_chars(first, s.data() + s.size(), value);
    return ec == std::errc() && ptr == s.data() + s.size() && std::isfinite(value);
}

// "N", "Npx", "Nem" (times the base size) or "N%" (of the base size); positive.
bool ParseSize(std::string_view s, float base, float& size) {
    // A factor of 0 marks a plain number or px. With base 20, "24px" gives 24, "1.5em" gives 30
    // and "50%" gives 50 * 0.2 = 10.
    float factor = 0;
    if (s.size() > 2 && NameIs(s.substr(s.size() - 2), "px"))
        s.remove_suffix(2);
    else if (s.size() > 2 && NameIs(s.substr(s.size() - 2), "em"))
        s.remove_suffix(2), factor = base;
    else if (s.size() > 1 && s.back() == '%')
        s.remove_suffix(1), factor = base / 100;
    float v = 0;
    if (!ParseFloat(s, v)) return false;
    size = factor > 0 ? v * factor : v;
    return size > 0;
}

// A quad's width: a fraction, or a percentage.
bool ParseFraction(std::string_view s, float& value) {
    // "50%" becomes 0.5. Zero is accepted, negative numbers are not; on failure `value` may
    // already be overwritten, so the caller must drop the tag.
    const bool percent = !s.empty() && s.back() == '%';
    if (percent) s.remove_suffix(1);
    if (!ParseFloat(s, value) || value < 0) return false;
    if (percent) value /= 100;
    return true;
}

bool StartsWithNoCase(std::string_view text, std::string_view lowerPrefix) {
    return text.size() >= lowerPrefix.size() && NameIs(text.substr(0, lowerPrefix.size()), lowerPrefix);
}

bool AllDigits(std::string_view s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Holds the scanning state for one layout. Run clears the output but not the Builder's own fields,
// so each layout needs a new Builder. The settings are held by reference and must outlive it.
class Builder {
public:
    Builder(std::string_view text, const TextLayoutSettings& s, TextLayout& out)
        : text_(text), s_(s), out_(out) {
        // Without a font size, the base is twice the advance: an advance of 7 gives size 14. The
        // ratio, here 0.5, scales characters under a size tag, so size 28 advances 14. The check
        // on the next line avoids dividing by zero.
        baseSize_ = s.fontSize > 0 ? s.fontSize : s.advance * 2;
        advancePerSize_ = baseSize_ > 0 ? s.advance / baseSize_ : 0;
        size_ = baseSize_;
    }

    void Run() {
        out_.lines.clear();
        out_.glyphs.clear();
        out_.links.clear();
        out_.elements.clear();
        out_.colorStack.clear();
        out_.sizeStack.clear();
        size_t i = 0;
        while (i < text_.size()) {
            const char c = text_[i];
            // Newlines are tested before tags, so they end a line even inside noparse. Open
            // styles, colours and links carry on to the next line.
            if (c == '\n') {
                CloseLine(static_cast<int>(out_.glyphs.size()), i, i + 1);
                ++i;
                continue;
            }
            if (c == '<' && s_.richText && noparse_) {
                if (StartsWithNoCase(text_.substr(i), "</noparse>")) {
                    noparse_ = false;
                    i += 10;
                    continue;
                }
            } else if (c == '<' && s_.richText) {
                size_t next = 0;
                // When this fails, the bracket falls through and is laid out as an ordinary
                // character, so unknown tags stay visible as text.
                if (TryTag(i, next)) {
                    i = next;
                    continue;
                }
            }
            const size_t at = i;
            const char32_t cp = NextCodePoint(text_, i);
            AddGlyph(TextGlyphKind::Character, cp, at, size_, size_ * advancePerSize_, size_, -1);
        }
        // A link left open covers all glyphs up to the end of the text.
        if (link_ >= 0) CloseLink();
        // The last line is closed unconditionally, so empty text yields one line and text ending
        // in a newline yields an empty final line.
        CloseLine(static_cast<int>(out_.glyphs.size()), text_.size(), text_.size());
        Place();
    }

private:
    bool TryTag(size_t at, size_t& next) {
        // The closing bracket must lie within the first 128 bytes counted from the opening one,
        // which also bounds the scan for a lone bracket. Another opening bracket or a newline
        // before it means this is no tag, as does an empty inside; Apply relies on that when it
        // reads inner[0].
        const size_t limit = std::min(text_.size(), at + kMaxTagLength);
        size_t close = std::string_view::npos;
        for (size_t k = at + 1; k < limit; ++k) {
            if (text_[k] == '>') {
                close = k;
                break;
            }
            if (text_[k] == '<' || text_[k] == '\n') return false;
        }
        if (close == std::string_view::npos || close == at + 1) return false;
        const size_t innerStart = at + 1, innerLength = close - innerStart;
        if (!Apply(at, innerStart, innerLength, close + 1 - at)) return false;
        next = close + 1;
        return true;
    }

    // Carries out one tag, or returns false to have it shown as text. Each false return comes
    // before any builder state or output is changed; new tags must keep to this, or a rejected tag
    // would still take effect.
    bool Apply(size_t tagStart, size_t innerStart, size_t innerLength, size_t tagLength) {
        const std::string_view inner = text_.substr(innerStart, innerLength);
        if (inner[0] == '/') {
            const std::string_view name = inner.substr(1);
            if (NameIs(name, "color")) {
                // A closing tag with nothing to close is still consumed, not shown.
                if (!out_.colorStack.empty()) out_.colorStack.pop_back();
            } else if (NameIs(name, "size")) {
                if (!out_.sizeStack.empty()) out_.sizeStack.pop_back();
                // Returns to the enclosing size tag's size, or to the base size when none is left
                // open.
                size_ = out_.sizeStack.empty() ? baseSize_ : out_.sizeStack.back();
            } else if (NameIs(name, "b")) {
                bold_ = std::max(0, bold_ - 1);
            } else if (NameIs(name, "i")) {
                italic_ = std::max(0, italic_ - 1);
            } else if (NameIs(name, "u")) {
                underline_ = std::max(0, underline_ - 1);
            } else if (NameIs(name, "link")) {
                if (link_ >= 0) CloseLink();
            } else {
                return false;
            }
            return true;
        }
        if (inner[0] == '#') {  // colour shorthand: <#RGB>, <#RRGGBB>, ...
            Color32 c(0, 0, 0, 0);
            if (!TryParseHtmlColor(inner, c)) return false;
            out_.colorStack.push_back(c);
            return true;
        }
        if (NameIs(inner, "noparse")) {
            noparse_ = true;
            return true;
        }
        TagReader reader(text_, innerStart, innerLength);
        Attribute head;
        bool malformed = false;
        if (!reader.Next(head, malformed)) return false;
        const std::string_view name = head.key;
        if (NameIs(name, "b") || NameIs(name, "i") || NameIs(name, "u")) {
            // The length test lets only the bare letter through, so "1 < b > 0" keeps its brackets
            // as text.
            if (head.hasValue || inner.size() != 1) return false;
            (name[0] == 'b' || name[0] == 'B'   ? bold_
             : name[0] == 'i' || name[0] == 'I' ? italic_
                                                : underline_)++;
            return true;
        }
        if (NameIs(name, "color")) {
            if (!head.hasValue) return false;
            Color32 c(0, 0, 0, 0);  // a value that is no colour gives clear
            TryParseHtmlColor(head.value.In(text_), c);
            out_.colorStack.push_back(c);
            return true;
        }
        if (NameIs(name, "size")) {
            float size = 0;
            if (!head.hasValue || !ParseSize(head.value.In(text_), baseSize_, size)) return false;
            out_.sizeStack.push_back(size);
            size_ = size;
            return true;
        }
        if (NameIs(name, "link")) {
            if (!head.hasValue) return false;
            // Links do not nest: opening one ends the link before it. The glyph count stays 0
            // until CloseLink works it out from the glyphs added since.
            if (link_ >= 0) CloseLink();
            link_ = static_cast<int>(out_.links.size());
            out_.links.push_back(TextLinkInfo{head.value, static_cast<int>(out_.glyphs.size()), 0});
            return true;
        }
        const TextSpan tag{static_cast<uint32_t>(tagStart), static_cast<uint32_t>(tagLength)};
        if (NameIs(name, "sprite")) {
            TextElement e;
            e.kind = TextGlyphKind::Sprite;
            e.tag = tag;
            if (head.hasValue) {
                // A value of digits is a sprite index and any other value is an asset name:
                // sprite=3 against sprite="Icons". A number too large for int rejects the whole
                // tag.
                if (AllDigits(head.value.In(text_))) {
                    int index = 0;
                    const std::string_view v = head.value.In(text_);
                    if (std::from_chars(v.data(), v.data() + v.size(), index).ec != std::errc()) return false;
                    e.index = index;
                } else {
                    e.asset = head.value;
                }
            }
            Attribute a;
            // Unknown attributes are ignored. An index attribute too large for int leaves e.index
            // as it was, since from_chars does not write on overflow.
            while (reader.Next(a, malformed)) {
                if (NameIs(a.key, "name") && a.hasValue)
                    e.name = a.value;
                else if (NameIs(a.key, "index") && a.hasValue && AllDigits(a.value.In(text_)))
                    std::from_chars(text_.data() + a.value.start,
                                    text_.data() + a.value.start + a.value.length, e.index);
                else if (NameIs(a.key, "color") && a.hasValue)
                    e.hasColor = TryParseHtmlColor(a.value.In(text_), e.color);
            }
            // A tag naming no sprite, index or asset is shown as text, and so is one with an
            // unclosed quote.
            if (malformed || (e.name.empty() && e.index < 0 && e.asset.empty())) return false;
            const int element = static_cast<int>(out_.elements.size());
            out_.elements.push_back(e);
            AddGlyph(TextGlyphKind::Sprite, 0, tagStart, size_, size_, size_, element);
            return true;
        }
        if (NameIs(name, "quad")) {
            if (head.hasValue) return false;
            TextElement e;
            e.kind = TextGlyphKind::Quad;
            e.tag = tag;
            // Starts from the current size and a square shape. Here em and percent sizes refer to
            // the current size, whereas the size tag uses the base size. At size 20, size=200% and
            // width=0.5 give a quad 40 high and 40 * 0.5 = 20 wide.
            float size = size_, width = 1;
            Attribute a;
            while (reader.Next(a, malformed)) {
                if (!a.hasValue) continue;
                const std::string_view v = a.value.In(text_);
                if (NameIs(a.key, "name")) {
                    e.name = a.value;
                } else if (NameIs(a.key, "size")) {
                    float parsed = 0;
                    if (!ParseSize(v, size_, parsed)) return false;
                    size = parsed;
                } else if (NameIs(a.key, "width")) {
                    if (!ParseFraction(v, width)) return false;
                }
            }
            if (malformed) return false;
            const int element = static_cast<int>(out_.elements.size());
            out_.elements.push_back(e);
            AddGlyph(TextGlyphKind::Quad, 0, tagStart, size, size * width, size, element);
            return true;
        }
        return false;
    }

    void CloseLink() {
        TextLinkInfo& l = out_.links[static_cast<size_t>(link_)];
        l.glyphCount = static_cast<int>(out_.glyphs.size()) - l.firstGlyph;
        link_ = -1;
    }

    // Appends one glyph with the current style, colour and link, and breaks the line first if the
    // glyph does not fit. Positions and line numbers are left to Place.
    void AddGlyph(TextGlyphKind kind, char32_t cp, size_t source, float size, float advance, float height,
                  int element) {
        TextGlyph g;
        g.kind = kind;
        g.codePoint = cp;
        g.source = static_cast<uint32_t>(source);
        g.size = size;
        g.advance = advance;
        g.width = advance;
        g.height = height;
        g.element = element;
        g.link = link_;
        g.style =
            static_cast<uint8_t>((bold_ > 0 ? TextStyle::Bold : 0) | (italic_ > 0 ? TextStyle::Italic : 0) |
                                 (underline_ > 0 ? TextStyle::Underline : 0));
        if (!out_.colorStack.empty()) g.hasColor = true, g.color = out_.colorStack.back();
        const int index = static_cast<int>(out_.glyphs.size());
        const bool space = kind == TextGlyphKind::Character && cp == U' ';
        const bool wrap = s_.wrapWidth > 0;
        // The tolerance, 0.0041 at width 40, keeps rounding in the summed advances from wrapping a
        // line that fits exactly.
        const float limit = s_.wrapWidth + 1e-4f * (1 + s_.wrapWidth);
        // A line's first glyph is accepted however wide it is; otherwise a narrow rectangle would
        // produce an empty line before it.
        const bool lineHasGlyphs = index > lineFirst_;
        out_.glyphs.push_back(g);
        if (wrap && lineHasGlyphs && width_ + advance > limit) {
            if (space) {
                // A space that does not fit ends the line.
                out_.glyphs.back().breakSpace = true;
                CloseLine(index + 1, source, source + 1);
                return;
            }
            if (lastSpace_ > lineFirst_) {
                TextGlyph& s = out_.glyphs[static_cast<size_t>(lastSpace_)];
                s.breakSpace = true;
                const float moved = width_ - widthAfterSpace_;
                const int first = lastSpace_ + 1;
                CloseLineAt(first, s.source, s.source + 1, widthBeforeSpace_);
                width_ = moved;
                (void)first;
            } else {
                CloseLineAt(index, source, source, width_);
                width_ = 0;
            }
        }
        if (space) {
            lastSpace_ = index;
            widthBeforeSpace_ = width_;
            widthAfterSpace_ = width_ + advance;
        }
        width_ += advance;
    }

    // Ends the line before glyph `endGlyph`; the next one starts at byte `nextStart`.
    void CloseLine(int endGlyph, size_t endByte, size_t nextStart) {
        CloseLineAt(endGlyph, endByte, nextStart, width_);
        width_ = 0;
    }
    // Records the open line and starts the next at glyph endGlyph and byte nextStart. The ranges
    // join, so each glyph belongs to one line, and a space that caused the break counts among the
    // characters of the line it ends. width_ is left to the caller, because part of it may move on
    // with a wrapped word.
    void CloseLineAt(int endGlyph, size_t endByte, size_t nextStart, float width) {
        TextLine line;
        line.start = lineStart_;
        line.length = endByte >= lineStart_ ? endByte - lineStart_ : 0;
        line.firstGlyph = lineFirst_;
        line.characters = endGlyph - lineFirst_;
        line.width = width;
        // Place replaces this with the largest glyph size when the line has glyphs.
        line.ascent = size_;  // kept for a line without glyphs
        out_.lines.push_back(line);
        lineStart_ = nextStart;
        lineFirst_ = endGlyph;
        lastSpace_ = -1;
    }

    // Tops start at 0 and go down: two lines of size 20 with spacing 1.2 are 24 high and start at
    // 0 and -24. It must run after all wrapping, since one large glyph raises the whole line.
    void Place() {
        float top = 0;
        for (size_t li = 0; li < out_.lines.size(); ++li) {
            TextLine& line = out_.lines[li];
            float x = 0, ascent = 0;
            const int end = line.firstGlyph + line.characters;
            for (int gi = line.firstGlyph; gi < end; ++gi)
                ascent = std::max(ascent, out_.glyphs[static_cast<size_t>(gi)].size);
            if (line.characters > 0) line.ascent = ascent;
            line.top = top;
            line.height = line.ascent * s_.lineSpacing;
            // Asked for only after the line's top, ascent and height are set, as it takes no
            // arguments and depends on the line itself.
            const float baseline = line.baseline();
            for (int gi = line.firstGlyph; gi < end; ++gi) {
                TextGlyph& g = out_.glyphs[static_cast<size_t>(gi)];
                g.line = static_cast<int>(li);
                g.x = x;
                g.y = baseline;
                // A space that broke the line gets no width, so it does not shift centred or
                // right-aligned text.
                if (g.breakSpace)
                    g.width = 0;
                else
                    x += g.advance;
            }
            line.width = x;
            top -= line.height;
        }
    }

    std::string_view text_;
    const TextLayoutSettings& s_;
    TextLayout& out_;
    float baseSize_ = 0, advancePerSize_ = 0, size_ = 0;
    // Counters and not flags, so that with two nested bold tags the first closing tag leaves the
    // text bold.
    int bold_ = 0, italic_ = 0, underline_ = 0, link_ = -1;
    bool noparse_ = false;  // inside <noparse>: tags are text until </noparse>
    // The open line.
    size_t lineStart_ = 0;
    int lineFirst_ = 0;
    float width_ = 0;
    int lastSpace_ = -1;
    // Line width just before and just after the last space: the first becomes the closed line's
    // width, the second tells how much moves on.
    float widthBeforeSpace_ = 0, widthAfterSpace_ = 0;
};

}  // namespace

// The binary search needs sources in ascending order, which holds because Run walks the text
// forwards. An offset inside a style tag leads to the next glyph, and one past the last glyph
// gives the glyph count.
int TextLayout::GlyphAtOrAfter(size_t byteOffset) const {
    auto it = std::lower_bound(glyphs.begin(), glyphs.end(), byteOffset,
                               [](const TextGlyph& g, size_t offset) { return g.source < offset; });
    return static_cast<int>(it - glyphs.begin());
}

// Sums the lines one by one because their heights can differ; a count beyond the last line gives
// the full height.
float TextLayout::HeightOf(size_t lineCount) const {
    float h = 0;
    for (size_t i = 0; i < lineCount && i < lines.size(); ++i) h += lines[i].height;
    return h;
}

float TextLayout::MaxLineWidth() const {
    float w = 0;
    for (const TextLine& l : lines) w = std::max(w, l.width);
    return w;
}

// Knows nothing of tags, so a bold tag pair around one letter counts as 3 + 1 + 4 = 8 characters.
int CountCharacters(std::string_view text) {
    int n = 0;
    for (unsigned char c : text)
        if (IsLead(c) && c != '\n') ++n;
    return n;
}

void LayoutText(std::string_view text, const TextLayoutSettings& settings, TextLayout& layout) {
    Builder(text, settings, layout).Run();
}

void LayoutText(std::string_view text, const TextLayoutSettings& settings, std::vector<TextLine>& lines) {
    // One scratch layout per thread keeps its storage between calls. The glyph indices in the
    // copied lines refer to this scratch, which the caller does not receive.
    thread_local TextLayout scratch;
    LayoutText(text, settings, scratch);
    lines.assign(scratch.lines.begin(), scratch.lines.end());
}

}  // namespace Engine
