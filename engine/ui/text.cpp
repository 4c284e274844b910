/*
 * Turns a string into positioned quads and answers size, hit-test and link queries about it. Most
 * queries start from layout(), which lays the text out again only when the source or a layout
 * setting has changed. LineOrigin adds the placement in the rectangle afterwards, so a new
 * alignment needs no new layout, and line truncation and the visible-character limit are also
 * applied on top. OnMeshRebuilt records the inputs that MeshInputsChanged later compares.
 */
#include "engine/ui/text.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/rect_transform.h"
#include "engine/ui/text_resources.h"
#include "engine/ui/text_settings.h"

namespace Engine {

namespace {

bool SameSettings(const TextLayoutSettings& a, const TextLayoutSettings& b) {
    return a.advance == b.advance && a.wrapWidth == b.wrapWidth && a.fontSize == b.fontSize &&
           a.lineSpacing == b.lineSpacing && a.richText == b.richText;
}

// The anchors form a grid of three columns and three rows numbered row by row, so the remainder is
// the column and the quotient the row: MiddleRight is 5, giving 5 % 3 = 2 (right) and 5 / 3 = 1
// (middle). Renumbering TextAnchor would break both helpers.
int HorizontalPart(TextAnchor a) {
    return static_cast<int>(a) % 3;
}  // 0 left, 1 centre, 2 right
int VerticalPart(TextAnchor a) {
    return static_cast<int>(a) / 3;
}  // 0 upper, 1 middle, 2 lower

}  // namespace

void Text::SetText(std::string value) {
    text_ = std::move(value);
    SetVerticesDirty();
}

// Writes text_ directly and does not go through the virtual SetText, so a subclass override of
// SetText is not run.
void Text::AssignText(std::string_view value) {
    text_.assign(value);
    SetVerticesDirty();
}

// Zero means no wrapping to the layout, so text without a rectangle is laid out on unwrapped
// lines.
float Text::WrapWidth() const {
    if (horizontalOverflow != HorizontalWrapMode::Wrap) return 0;
    const RectTransform* rt = rectTransform();
    return rt ? rt->rect().width : 0;
}

TextLayoutSettings Text::Settings(float wrapWidth) const {
    TextLayoutSettings s;
    s.advance = characterAdvance();
    s.fontSize = static_cast<float>(fontSize);
    s.wrapWidth = wrapWidth;
    s.lineSpacing = lineSpacing;
    s.richText = richText;
    return s;
}

const TextLayout& Text::layout() const {
    const TextLayoutSettings s = Settings(WrapWidth());
    const std::string_view source = LayoutSource();
    // The text is compared by content because LayoutSource() returns only a view, whose storage
    // may be reused for other characters. The copy in layoutText_ also serves later lookups: links
    // and elements hold offsets, which are resolved against it.
    if (!layoutValid_ || !SameSettings(s, layoutSettings_) || source != layoutText_) {
        LayoutText(source, s, layout_);
        layoutText_.assign(source);
        layoutSettings_ = s;
        layoutValid_ = true;
    }
    return layout_;
}

Vector2 Text::GetPreferredValues(float widthLimit) const {
    const std::string_view source = LayoutSource();
    // Uses scratch_ so that measuring at another width leaves the cached layout_ untouched. A
    // negative limit becomes 0, which means no wrapping.
    LayoutText(source, Settings(std::max(widthLimit, 0.0f)), scratch_);
    if (source.empty()) return {0, 0};
    return {scratch_.MaxLineWidth(), scratch_.HeightOf(scratch_.lines.size())};
}

float Text::preferredWidth() const {
    return GetPreferredValues(0).x;
}

float Text::preferredHeight() const {
    if (LayoutSource().empty()) return 0;
    const TextLayout& l = layout();
    return l.HeightOf(l.lines.size());
}

// Adds line heights from the top and stops at the first line that passes the rectangle's height.
// With height 30 and lines of 14 the sums are 14, 28 and 42, so two lines are shown. The small
// tolerance, 0.0014 for such a line, keeps a line that fits exactly from being lost to rounding.
int Text::shownLineCount() const {
    const TextLayout& l = layout();
    const int all = static_cast<int>(l.lines.size());
    const RectTransform* rt = rectTransform();
    if (verticalOverflow != VerticalWrapMode::Truncate || !rt) return all;
    const float height = rt->rect().height;
    float used = 0;
    int shown = 0;
    for (const TextLine& line : l.lines) {
        used += line.height;
        if (used > height + 1e-4f * std::max(1.0f, line.height)) break;
        ++shown;
    }
    return shown;
}

int Text::characterCount() const {
    const TextLayout& l = layout();
    const int shown = shownLineCount();
    int n = 0;
    for (int i = 0; i < shown; ++i) n += l.lines[static_cast<size_t>(i)].characters;
    return n;
}

int Text::visibleCharacterCount() const {
    return std::clamp(maxVisibleCharacters, 0, characterCount());
}

// Gives the line's left start and the top of the whole block, not of this line; the line's own
// vertical offset is already in each glyph's y, which grows negative downwards. For a rectangle
// from 0 to 100 and a block 40 high, middle alignment gives top = (100 + 40) / 2 = 70, so the
// block covers 70 down to 30. `line` must be a valid index.
Vector2 Text::LineOrigin(const TextLayout& l, int line, int shownLines) const {
    const RectTransform* rt = rectTransform();
    const Rect r = rt ? rt->rect() : Rect{};
    const float block = l.HeightOf(static_cast<size_t>(shownLines));
    float top = r.yMax();
    if (VerticalPart(alignment) == 1)
        top = r.yMin() + (r.height + block) / 2;
    else if (VerticalPart(alignment) == 2)
        top = r.yMin() + block;
    const float width = l.lines[static_cast<size_t>(line)].width;
    float x = r.xMin();
    if (HorizontalPart(alignment) == 1)
        x = r.xMin() + (r.width - width) / 2;
    else if (HorizontalPart(alignment) == 2)
        x = r.xMax() - width;
    return {x, top};
}

// The index is checked against all laid-out glyphs, so a glyph on a truncated line still gets a
// box, outside the shown block. An index out of range gives an empty rectangle.
Rect Text::GlyphRect(int i) const {
    const TextLayout& l = layout();
    if (i < 0 || static_cast<size_t>(i) >= l.glyphs.size()) return {};
    const TextGlyph& g = l.glyphs[static_cast<size_t>(i)];
    const Vector2 o = LineOrigin(l, g.line, shownLineCount());
    return {o.x + g.x, o.y + g.y, g.width, g.height};
}

int Text::FindIntersectingLink(Vector2 p) const {
    const TextLayout& l = layout();
    const int shown = shownLineCount();
    for (int li = 0; li < shown; ++li) {
        const TextLine& line = l.lines[static_cast<size_t>(li)];
        const Vector2 o = LineOrigin(l, li, shown);
        for (int gi = line.firstGlyph; gi < line.firstGlyph + line.characters; ++gi) {
            const TextGlyph& g = l.glyphs[static_cast<size_t>(gi)];
            if (g.link >= 0 && Rect(o.x + g.x, o.y + g.y, g.width, g.height).Contains(p)) return g.link;
        }
    }
    return -1;
}

// The view points into layoutText_, so it must not be kept across a change that causes a new
// layout.
std::string_view Text::LinkId(int index) const {
    const TextLayout& l = layout();
    if (index < 0 || static_cast<size_t>(index) >= l.links.size()) return {};
    return l.links[static_cast<size_t>(index)].id.In(layoutText_);
}

// Builds the resource path in a thread-local string to reuse its storage from call to call. An
// asset named by the tag wins over the default one, and a name wins over an index; without a name,
// a negative or too large index counts as not found.
bool Text::SpriteFound(const TextElement& e, std::string_view source) const {
    thread_local std::string path;
    const auto* settings = TextResources::Load<TextSettings>(TextSettings::kPath);
    const std::string_view asset = !e.asset.empty() ? e.asset.In(source)
                                   : settings       ? std::string_view(settings->defaultSpriteAsset)
                                                    : std::string_view("Default Sprite Asset");
    path.assign(settings ? std::string_view(settings->spriteAssetsPath) : std::string_view("Sprite Assets/"));
    path.append(asset);
    const auto* sprites = TextResources::Load<TextSpriteAsset>(path);
    if (!sprites) return false;
    if (!e.name.empty()) return sprites->IndexOf(e.name.In(source)) >= 0;
    return e.index >= 0 && static_cast<size_t>(e.index) < sprites->spriteNames.size();
}

void Text::OnPopulateMesh(VertexHelper& vh) {
    const TextLayout& l = layout();
    const std::string_view source = layoutText_;
    const int shown = shownLineCount();
    const int visible = visibleCharacterCount();
    const Color32 own(color);
    UIVertex quad[4];
    int index = 0;
    for (int li = 0; li < shown; ++li) {
        const TextLine& line = l.lines[static_cast<size_t>(li)];
        const Vector2 o = LineOrigin(l, li, shown);
        // `index` counts characters across lines and advances for hidden ones too. Hidden
        // characters and missing sprites still emit their quad with alpha 0, because skipping one
        // would shift the vertices of every later character.
        for (int gi = line.firstGlyph; gi < line.firstGlyph + line.characters; ++gi, ++index) {
            const TextGlyph& g = l.glyphs[static_cast<size_t>(gi)];
            Color32 c = g.hasColor ? g.color : own;
            if (g.kind == TextGlyphKind::Sprite) {
                const TextElement& e = l.elements[static_cast<size_t>(g.element)];
                if (e.hasColor) c = e.color;
                if (!SpriteFound(e, source)) c.a = 0;
            }
            if (index >= visible) c.a = 0;
            const float x0 = o.x + g.x, x1 = x0 + g.width, y0 = o.y + g.y, y1 = y0 + g.height;
            const Vector3 corners[4] = {{x0, y1, 0}, {x1, y1, 0}, {x1, y0, 0}, {x0, y0, 0}};
            const Vector4 uvs[4] = {{0, 1, 0, 0}, {1, 1, 0, 0}, {1, 0, 0, 0}, {0, 0, 0, 0}};
            // Listed in the same order as `corners`, clockwise from the upper left, since both are
            // read with the same k.
            const Color tint[4] = {colorGradient.topLeft, colorGradient.topRight, colorGradient.bottomRight,
                                   colorGradient.bottomLeft};
            for (int k = 0; k < 4; ++k) {
                quad[k] = UIVertex::simpleVert();
                quad[k].position = corners[k];
                quad[k].color = enableVertexGradient ? Color32(Color(c) * tint[k]) : c;
                quad[k].uv0 = uvs[k];
            }
            vh.AddUIVertexQuad(quad);
        }
    }
    // Underlines: runs of underlined shown characters on one line.
    int runStart = -1;
    float runSize = 0;
    // Draws the run from runStart up to but not including `end`, and does nothing when no run is
    // open. The band hangs below the baseline: a largest size of 20 makes it 2 thick. Its colour
    // comes from the first glyph alone, without the gradient.
    auto flush = [&](int end) {
        if (runStart < 0) return;
        const TextGlyph& first = l.glyphs[static_cast<size_t>(runStart)];
        const TextGlyph& last = l.glyphs[static_cast<size_t>(end - 1)];
        const Vector2 o = LineOrigin(l, first.line, shown);
        const float x0 = o.x + first.x, x1 = o.x + last.x + last.width, y1 = o.y + first.y,
                    y0 = y1 - 0.1f * runSize;
        const Color32 c = first.hasColor ? first.color : own;
        const Vector3 corners[4] = {{x0, y1, 0}, {x1, y1, 0}, {x1, y0, 0}, {x0, y0, 0}};
        for (int k = 0; k < 4; ++k) {
            quad[k] = UIVertex::simpleVert();
            quad[k].position = corners[k];
            quad[k].color = c;
        }
        vh.AddUIVertexQuad(quad);
        runStart = -1;
        runSize = 0;
    };
    int shownGlyphs = 0;
    for (int li = 0; li < shown; ++li) shownGlyphs += l.lines[static_cast<size_t>(li)].characters;
    // Lines cover the glyph list from index 0 without gaps, so the first `end` glyphs are exactly
    // the shown, visible ones.
    const int end = std::min(visible, shownGlyphs);
    for (int gi = 0; gi < end; ++gi) {
        const TextGlyph& g = l.glyphs[static_cast<size_t>(gi)];
        const bool underlined = (g.style & TextStyle::Underline) != 0 && !g.breakSpace;
        // A run must also end at a line change, because each line has its own origin and one quad
        // cannot span two.
        if (runStart >= 0 && (!underlined || l.glyphs[static_cast<size_t>(runStart)].line != g.line))
            flush(gi);
        if (underlined) {
            if (runStart < 0) runStart = gi;
            runSize = std::max(runSize, g.size);
        }
    }
    // Closes a run that reaches the last visible character, which the loop has no later glyph to
    // end.
    flush(end);
}

// Compares the current inputs with those stored by OnMeshRebuilt. A new input has to be added to
// both methods, or changes to it go unnoticed here or are reported on each check.
bool Text::MeshInputsChanged() const {
    return !SameSettings(Settings(WrapWidth()), builtSettings_) || LayoutSource() != builtText_ ||
           alignment != builtAlignment_ || verticalOverflow != builtVertical_ ||
           visibleCharacterCount() != builtVisible_;
}

void Text::OnMeshRebuilt() {
    builtText_.assign(LayoutSource());
    builtSettings_ = Settings(WrapWidth());
    builtAlignment_ = alignment;
    builtVertical_ = verticalOverflow;
    builtVisible_ = visibleCharacterCount();
}

}  // namespace Engine
