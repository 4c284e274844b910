/*
 * Offers one switch per render feature of a single named renderer. Build finds the renderer data
 * in the current pipeline, wraps it in a control object and creates the buttons; Press then goes
 * through that control. Names, states and buttons are parallel lists sharing one index.
 */
#include "kestrune/integration/debug/debug_renderer_feature.h"

#include "engine/core/instantiate.h"
#include "engine/render/graphics_settings.h"
#include "engine/ui/text.h"

namespace Kestrune::PerformanceTest {
namespace {

// Gives null without a pipeline or a matching entry. Empty slots in the list are skipped, and the
// first match wins.
Engine::ScriptableRendererData* FindRenderer(const char* name) {
    Engine::RenderPipelineAsset* pipeline = Engine::GraphicsSettings::currentRenderPipeline();
    if (!pipeline) return nullptr;
    for (const auto& entry : pipeline->rendererDataList)
        if (entry && entry->name() == name) return entry.Get();
    return nullptr;
}

}  // namespace

void DebugRendererFeature::OnEnable() {
    if (!_initialized) Build();
}

void DebugRendererFeature::Build() {
    // Set before the lookup, so a page that finds no renderer stays empty and does not search
    // again when re-enabled.
    _initialized = true;
    Engine::ScriptableRendererData* data = FindRenderer(kRendererName);
    if (!data) return;
    _control = std::make_shared<RendererFeatureControl>(data);
    _featureNames = _control->GetFeatureNames();
    for (size_t i = 0; i < _featureNames.size(); ++i) {
        _actives.push_back(_control->IsFeatureActive(_featureNames[i]));
        Engine::Button* made = nullptr;
        if (const Engine::Button* original = template_.Get()) {
            made = Engine::Instantiate(*original, root.Get());
            made->gameObject()->SetName(_featureNames[i]);
            made->gameObject()->SetActive(true);
            if (auto* label = made->gameObject()->GetComponentInChildren<Engine::Text>(true))
                label->SetText(_featureNames[i]);
            // Captured by value, so each listener keeps its own feature's index after the loop
            // moves on.
            const int index = static_cast<int>(i);
            made->onClick.Add([this, index] { Press(index); });
        }
        // A null button is stored too when there is no template; Press still works by index then,
        // and Colour does nothing.
        _buttons.emplace_back(made);
        Colour(static_cast<int>(i));
    }
}

bool DebugRendererFeature::Press(int index) {
    // _control remains null when the renderer was not found.
    if (!_control || index < 0 || index >= static_cast<int>(_featureNames.size())) return false;
    // Stores the state that the control returns instead of inverting the cached one, so the colour
    // follows its answer.
    _actives[index] = _control->SetFeatureActive(_featureNames[index]);
    Colour(index);
    return _actives[index];
}

Engine::Button* DebugRendererFeature::button(int index) const {
    return index >= 0 && index < static_cast<int>(_buttons.size()) ? _buttons[index].Get() : nullptr;
}

void DebugRendererFeature::Colour(int index) {
    Engine::Button* b = button(index);
    if (!b) return;
    if (Engine::Graphic* graphic = b->targetGraphic.Get()) graphic->color = _actives[index] ? activeColor : inactiveColor;
}

}  // namespace Kestrune::PerformanceTest
