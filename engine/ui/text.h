#pragma once
// Text: a graphic showing a string with the deterministic layout of text_layout.h (each
// character fontSize * 0.5 wide and fontSize high, lines fontSize * lineSpacing apart, rich-text
// tags when richText is on).
//
// Placement in the rectangle: a line starts at the rectangle's left edge, is centred, or ends at
// its right edge as the alignment says; the block of shown lines (all of them with vertical
// overflow, else those whose heights fit the rectangle) stands at its top, middle or bottom.
//
// Mesh: one quad per laid-out character of the shown lines, in order (vertices 4k to 4k + 3
// belong to character k as characterCount counts them: upper left, upper right, lower right,
// lower left; texture coordinates the glyph box's corners (0..1)), then one underline quad per
// underlined run of shown characters on a line (a band under the baseline, a tenth of the run's
// largest size thick). A character's colour is its colour tag's, else the graphic's; characters
// from maxVisibleCharacters on, and sprites whose asset or sprite is not found, have alpha 0.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/rect.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text_layout.h"

namespace Engine {

class TypeRegistry;

enum class TextAnchor {
    UpperLeft = 0,
    UpperCenter = 1,
    UpperRight = 2,
    MiddleLeft = 3,
    MiddleCenter = 4,
    MiddleRight = 5,
    LowerLeft = 6,
    LowerCenter = 7,
    LowerRight = 8,
};
// Four corner colours a text's characters are multiplied with when enableVertexGradient is on.
struct VertexGradient {
    Color topLeft = Color::white;
    Color topRight = Color::white;
    Color bottomLeft = Color::white;
    Color bottomRight = Color::white;
};

// Font style flags (fontStyle): kept for the renderer; the layout's fixed metrics ignore them.
namespace FontStyles {
inline constexpr uint8_t Normal = 0, Bold = 1, Italic = 2, Underline = 4, LowerCase = 8, UpperCase = 16,
                         SmallCaps = 32, Strikethrough = 64;
}

enum class HorizontalWrapMode { Wrap = 0, Overflow = 1 };
enum class VerticalWrapMode { Truncate = 0, Overflow = 1 };

class Text : public Graphic {
public:
    static constexpr float kAdvancePerFontSize = 0.5f;

    const std::string& text() const { return text_; }
    // Replaces the text and marks the vertices dirty.
    virtual void SetText(std::string value);
    // The same, copying into the text's own storage (no allocation once it is large enough).
    void AssignText(std::string_view value);

    int fontSize = 14;
    float lineSpacing = 1;
    TextAnchor alignment = TextAnchor::UpperLeft;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
    // Characters shown from the start (the rest is laid out but hidden).
    int maxVisibleCharacters = 99999;
    bool richText = true;
    // Corner colours of every character quad when enabled (changes need SetVerticesDirty()).
    bool enableVertexGradient = false;
    VertexGradient colorGradient;
    // Outline of the glyphs (drawn by the renderer; no effect on the layout or the quads).
    Color32 outlineColor{0, 0, 0, 255};
    float outlineWidth = 0;
    uint8_t fontStyle = FontStyles::Normal;

    float characterAdvance() const { return fontSize * kAdvancePerFontSize; }
    float lineHeight() const { return fontSize * lineSpacing; }
    // Width of the longest line without wrapping; height of the lines wrapped at the rectangle.
    float preferredWidth() const;
    float preferredHeight() const;
    // The size of the laid-out text wrapped at `widthLimit` (no wrapping when <= 0): the longest
    // line's width and the lines' height.
    Vector2 GetPreferredValues(float widthLimit) const;
    // Characters laid out (line breaks and tags excluded) on the shown lines.
    int characterCount() const;
    int visibleCharacterCount() const;
    // The layout of the current text in the current rectangle (storage reused).
    const TextLayout& layout() const;
    const std::vector<TextLine>& lines() const { return layout().lines; }
    // Lines shown: all with vertical overflow, else those that fit the rectangle's height.
    int shownLineCount() const;
    // The box of glyph `i` of layout() in the rectangle's local space.
    Rect GlyphRect(int i) const;
    // The link (index in layout().links) with a shown glyph whose box holds the local point
    // (left and bottom edges inclusive, right and top exclusive); -1 for none.
    int FindIntersectingLink(Vector2 localPoint) const;
    // The id of link `index`, empty when there is none.
    std::string_view LinkId(int index) const;

protected:
    // The text laid out and drawn (the component's text; subclasses may show a rewrite of it).
    virtual std::string_view LayoutSource() const { return text_; }
    void OnPopulateMesh(VertexHelper& vh) override;
    bool MeshInputsChanged() const override;
    void OnMeshRebuilt() override;
    // Whether a sprite glyph's sprite is found through the resource hook.
    bool SpriteFound(const TextElement& element, std::string_view source) const;

private:
    friend void RegisterUiTypes(TypeRegistry&);
    friend void RegisterUiTextTypes(TypeRegistry&);
    float WrapWidth() const;
    TextLayoutSettings Settings(float wrapWidth) const;
    // Lower-left of the block's first line top at x = the line's start, in local space.
    Vector2 LineOrigin(const TextLayout& layout, int line, int shownLines) const;

    std::string text_;
    mutable TextLayout layout_;   // storage reused by every layout
    mutable TextLayout scratch_;  // preferred sizes
    // What the layout was made from.
    mutable std::string layoutText_;
    mutable TextLayoutSettings layoutSettings_{};
    mutable bool layoutValid_ = false;
    // What the mesh was built from.
    std::string builtText_;
    TextLayoutSettings builtSettings_{};
    TextAnchor builtAlignment_ = TextAnchor::UpperLeft;
    VerticalWrapMode builtVertical_ = VerticalWrapMode::Truncate;
    int builtVisible_ = 0;
};

}  // namespace Engine
