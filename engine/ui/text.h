#pragma once
// Text: a graphic showing a string with the deterministic layout of text_layout.h: each
// character is fontSize * 0.5 wide and lines are fontSize * lineSpacing apart.
#include <string>
#include <vector>

#include "engine/ui/graphic.h"
#include "engine/ui/text_layout.h"

namespace Engine {

class TypeRegistry;

enum class TextAnchor {
    UpperLeft = 0, UpperCenter = 1, UpperRight = 2,
    MiddleLeft = 3, MiddleCenter = 4, MiddleRight = 5,
    LowerLeft = 6, LowerCenter = 7, LowerRight = 8,
};
enum class HorizontalWrapMode { Wrap = 0, Overflow = 1 };
enum class VerticalWrapMode { Truncate = 0, Overflow = 1 };

class Text : public Graphic {
public:
    static constexpr float kAdvancePerFontSize = 0.5f;

    const std::string& text() const { return text_; }
    virtual void SetText(std::string value);

    int fontSize = 14;
    float lineSpacing = 1;
    TextAnchor alignment = TextAnchor::UpperLeft;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
    // Characters shown from the start (the rest is laid out but hidden).
    int maxVisibleCharacters = 99999;

    float characterAdvance() const { return fontSize * kAdvancePerFontSize; }
    float lineHeight() const { return fontSize * lineSpacing; }
    // Width of the longest line without wrapping; height of the lines wrapped at the rectangle.
    float preferredWidth() const;
    float preferredHeight() const;
    // Characters laid out (line breaks excluded); with vertical truncation, only the lines
    // that fit the rectangle.
    int characterCount() const;
    int visibleCharacterCount() const;
    // The lines of the current text in the current rectangle (reuses its storage).
    const std::vector<TextLine>& lines() const;

private:
    friend void RegisterUiTypes(TypeRegistry&);
    float WrapWidth() const;
    std::string text_;
    mutable std::vector<TextLine> lines_;    // storage reused by every layout
    mutable std::vector<TextLine> scratch_;
};

}  // namespace Engine
