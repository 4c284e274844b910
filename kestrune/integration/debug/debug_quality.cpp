/*
 * Lets a tester change frame pacing and render scale while running. Build remembers the pipeline
 * asset and its scale, fills the widgets from the current settings and only then attaches their
 * listeners. Each accepted change is applied to the engine first, after which ShowLabel reads the
 * values back, so the label reflects the engine's state and not the request.
 */
#include "kestrune/integration/debug/debug_quality.h"

#include <string>
#include <vector>

#include "engine/core/application.h"
#include "engine/render/graphics_settings.h"
#include "engine/text/format.h"

namespace Kestrune::PerformanceTest {
namespace {

template <size_t N>
void Fill(Engine::Dropdown* dropdown, const std::array<int, N>& values, int selected) {
    if (!dropdown) return;
    std::vector<std::string> texts;
    int entry = 0;
    for (size_t i = 0; i < N; ++i) {
        texts.push_back(std::to_string(values[i]));
        // With no match the entry stays 0. A current frame rate of 45 is not in the list, so the
        // dropdown shows -1 although the label reports 45.
        if (values[i] == selected) entry = static_cast<int>(i);
    }
    dropdown->ClearOptions();
    dropdown->AddOptions(texts);
    dropdown->SetValueWithoutNotify(entry);
}

}  // namespace

void DebugQuality::OnEnable() {
    if (!_initialized) Build();
}

void DebugQuality::Build() {
    _initialized = true;
    // The active quality level's asset, else the default pipeline's.
    _pipeline = Engine::GraphicsSettings::currentRenderPipeline();
    // Needs _pipeline set first. It is taken before the slider can alter the asset, as this is the
    // value that the reset button restores.
    _defaultRenderScale = RenderScale();
    Fill(dropdownTargetFramerate.Get(), targetfpss, Engine::Application::targetFrameRate());
    Fill(dropdownVSync.Get(), vsyncCounts, Engine::QualitySettings::vSyncCount());
    if (Engine::Dropdown* d = dropdownTargetFramerate.Get())
        d->onValueChanged.Add([this](int e) { SelectTargetFrameRate(e); });
    if (Engine::Dropdown* d = dropdownVSync.Get()) d->onValueChanged.Add([this](int e) { SelectVSync(e); });
    if (Engine::Slider* slider = sliderRenderScale.Get()) {
        // The range goes in before the value, and the listener last, so that setting up the slider
        // does not write to the pipeline.
        slider->SetMinValue(Engine::RenderPipelineAsset::kMinRenderScale);
        slider->SetMaxValue(Engine::RenderPipelineAsset::kMaxRenderScale);
        slider->SetValueWithoutNotify(RenderScale());
        slider->onValueChanged.Add([this](float v) { SetRenderScale(v); });
    }
    if (Engine::Button* reset = resetButton.Get()) reset->onClick.Add([this] { ResetRenderScale(); });
    ShowLabel();
}

void DebugQuality::SelectTargetFrameRate(int entry) {
    if (entry < 0 || entry >= static_cast<int>(targetfpss.size())) return;
    // Maps the entry to its value: entry 3 sets 60.
    Engine::Application::SetTargetFrameRate(targetfpss[entry]);
    ShowLabel();
}

void DebugQuality::SelectVSync(int entry) {
    if (entry < 0 || entry >= static_cast<int>(vsyncCounts.size())) return;
    Engine::QualitySettings::SetVSyncCount(vsyncCounts[entry]);
    ShowLabel();
}

void DebugQuality::SetRenderScale(float scale) {
    if (Engine::RenderPipelineAsset* pipeline = _pipeline.Get()) pipeline->SetRenderScale(scale);
    // Shows the scale read back from the asset, which may differ from the request. Not notifying
    // keeps this from calling SetRenderScale again through the slider's listener.
    if (Engine::Slider* slider = sliderRenderScale.Get()) slider->SetValueWithoutNotify(RenderScale());
    ShowLabel();
}

void DebugQuality::ResetRenderScale() {
    SetRenderScale(_defaultRenderScale);
}

float DebugQuality::RenderScale() const {
    const Engine::RenderPipelineAsset* pipeline = _pipeline.Get();
    // Without a pipeline asset the page reports 1, and the slider returns to that after each move.
    return pipeline ? pipeline->renderScale() : 1.0f;
}

std::string DebugQuality::LabelText() const {
    return Engine::Strings::Format("VSync : {0} \n TargetFPS : {1} \n RenderScale : {2}",
                                   Engine::QualitySettings::vSyncCount(),
                                   Engine::Application::targetFrameRate(), RenderScale());
}

void DebugQuality::ShowLabel() {
    if (Engine::Text* text = label.Get()) text->SetText(LabelText());
}

}  // namespace Kestrune::PerformanceTest
