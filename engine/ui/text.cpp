#include "engine/ui/text.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/rect_transform.h"

namespace Engine {

void Text::SetText(std::string value) { text_ = std::move(value); }

float Text::WrapWidth() const {
    if (horizontalOverflow != HorizontalWrapMode::Wrap) return 0;
    const RectTransform* rt = rectTransform();
    return rt ? rt->rect().width : 0;
}

const std::vector<TextLine>& Text::lines() const {
    LayoutText(text_, TextLayoutSettings{characterAdvance(), WrapWidth()}, lines_);
    return lines_;
}

float Text::preferredWidth() const {
    LayoutText(text_, TextLayoutSettings{characterAdvance(), 0}, scratch_);
    float w = 0;
    for (const TextLine& l : scratch_) w = std::max(w, l.width);
    return w;
}

float Text::preferredHeight() const {
    if (text_.empty()) return 0;
    return static_cast<float>(lines().size()) * lineHeight();
}

int Text::characterCount() const {
    const auto& ls = lines();
    size_t shown = ls.size();
    if (verticalOverflow == VerticalWrapMode::Truncate && lineHeight() > 0) {
        const RectTransform* rt = rectTransform();
        if (rt) shown = std::min(shown, static_cast<size_t>(std::floor(rt->rect().height / lineHeight() + 1e-4f)));
    }
    int n = 0;
    for (size_t i = 0; i < shown; ++i) n += ls[i].characters;
    return n;
}

int Text::visibleCharacterCount() const {
    return std::clamp(maxVisibleCharacters, 0, characterCount());
}

}  // namespace Engine
