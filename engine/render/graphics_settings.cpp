#include "engine/render/graphics_settings.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace Engine {
namespace {

struct State {
    std::vector<QualityLevel> levels;
    int current = -1;
    int vSyncCount = 1;
    Ref<RenderPipelineAsset> defaultPipeline;
    bool linearToSrgbBlit = false;
};

State& state() {
    static State s;
    return s;
}

}  // namespace

const std::vector<QualityLevel>& QualitySettings::levels() { return state().levels; }

void QualitySettings::SetLevels(std::vector<QualityLevel> levels) {
    state().levels = std::move(levels);
    state().current = state().levels.empty() ? -1 : 0;
}

int QualitySettings::GetQualityLevel() { return state().current; }

void QualitySettings::SetQualityLevel(int index) {
    if (index < 0 || index >= static_cast<int>(state().levels.size()))
        throw std::out_of_range("quality level " + std::to_string(index) + " does not exist");
    state().current = index;
}

RenderPipelineAsset* QualitySettings::renderPipeline() {
    const State& s = state();
    return s.current < 0 ? nullptr : s.levels[s.current].renderPipeline.Get();
}

int QualitySettings::vSyncCount() { return state().vSyncCount; }
void QualitySettings::SetVSyncCount(int count) { state().vSyncCount = std::clamp(count, 0, 4); }

RenderPipelineAsset* GraphicsSettings::defaultRenderPipeline() { return state().defaultPipeline.Get(); }
void GraphicsSettings::SetDefaultRenderPipeline(RenderPipelineAsset* asset) { state().defaultPipeline = asset; }

RenderPipelineAsset* GraphicsSettings::currentRenderPipeline() {
    if (RenderPipelineAsset* level = QualitySettings::renderPipeline()) return level;
    return defaultRenderPipeline();
}

bool GraphicsSettings::displayNeedsLinearToSrgbBlit() { return state().linearToSrgbBlit; }
void GraphicsSettings::SetDisplayNeedsLinearToSrgbBlit(bool value) { state().linearToSrgbBlit = value; }

void GraphicsSettings::Reset() { state() = State{}; }

}  // namespace Engine
