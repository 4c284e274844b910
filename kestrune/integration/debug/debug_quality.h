#pragma once
// DebugQuality: a tuning page for the vertical sync, the target frame rate and the render scale
// of the active render pipeline asset.
#include <array>
#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/render/render_pipeline_asset.h"
#include "engine/ui/button.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"

namespace Kestrune::PerformanceTest {

class DebugQuality : public Engine::Behaviour {
public:
    static constexpr std::array<int, 5> vsyncCounts{0, 1, 2, 3, 4};
    static constexpr std::array<int, 5> targetfpss{-1, 15, 30, 60, 300};

    // Builds the page the first time it is enabled.
    void OnEnable() override;
    // Dropdown entries; values outside the lists are ignored.
    void SelectTargetFrameRate(int entry);
    void SelectVSync(int entry);
    // The render scale of the page's pipeline asset (nothing without one), then the slider.
    void SetRenderScale(float scale);
    // Back to the render scale found when the page was built.
    void ResetRenderScale();
    // "VSync : {0} \n TargetFPS : {1} \n RenderScale : {2}".
    std::string LabelText() const;

    bool initialized() const { return _initialized; }
    float defaultRenderScale() const { return _defaultRenderScale; }

    Engine::Ref<Engine::Text> label;
    Engine::Ref<Engine::Dropdown> dropdownTargetFramerate;
    Engine::Ref<Engine::Dropdown> dropdownVSync;
    Engine::Ref<Engine::Button> resetButton;
    Engine::Ref<Engine::Slider> sliderRenderScale;

private:
    void Build();
    void ShowLabel();
    float RenderScale() const;

    Engine::Ref<Engine::RenderPipelineAsset> _pipeline;
    float _defaultRenderScale = 1.0f;
    bool _initialized = false;
};

}  // namespace Kestrune::PerformanceTest
