/*
 * Measures the text's horizontal extent while its mesh is built, then hands the width through
 * _currentWidth to the next Update, which sizes the rectangle once and resets the field to -1.
 */
#include "kestrune/ui/ugui_text/ui_text_best_fit.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace Kestrune::UI {

void UITextBestFit::Awake() {
    _text = gameObject()->GetComponent<Engine::Text>();
    _rectTransform = gameObject()->GetComponent<Engine::RectTransform>();
}

void UITextBestFit::ModifyMesh(Engine::VertexHelper& vh) {
    if (!IsActive()) return;
    vh.GetUIVertexStream(_stream);
    // An empty mesh reports width 0, not -1, so Update still acts on it.
    _currentWidth = 0;
    if (!_stream.empty()) {
        float minX = _stream[0].position.x, maxX = minX;
        for (const Engine::UIVertex& v : _stream)
            minX = std::min(minX, v.position.x), maxX = std::max(maxX, v.position.x);
        const float w = maxX - minX;
        _currentWidth = w;
        if (MaxWidth > 0 && w > MaxWidth) {
            // Scaling is about x = 0: with MaxWidth 100, vertices from -100 to 100 get scale 0.5
            // and span -50 to 50.
            const float scale = MaxWidth / w;
            for (Engine::UIVertex& v : _stream) v.position.x *= scale;
            _currentWidth = MaxWidth;
        }
    }
    vh.Clear();
    vh.AddUIVertexTriangleStream(_stream);
}

void UITextBestFit::Update() {
    if (_currentWidth < 0) return;
    if (FitWidth) {
        if (Engine::RectTransform* rt = _rectTransform.Get()) {
            // The horizontal size with the current anchors.
            const Engine::RectTransform* parent = rt->parentRect();
            const float parentWidth = parent ? parent->rect().width : 0;
            // Anchors 0 and 1 under a 300 wide parent with a 100 wide text give 100 - 300 = -200.
            rt->sizeDelta.x = _currentWidth - (rt->anchorMax.x - rt->anchorMin.x) * parentWidth;
        }
    }
    _currentWidth = -1;
}

}  // namespace Kestrune::UI
