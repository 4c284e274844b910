/*
 * Keeps the quality levels, the default pipeline, the vertical-sync count and the display flag in
 * one function-local static that the accessors share. Shadow accessors go through activeLevel(),
 * so edits land in the selected level itself. Pipeline lookup asks that level first and then the
 * default. Nothing here locks.
 */
#include "engine/render/graphics_settings.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

namespace Engine {
namespace {

struct State {
    std::vector<QualityLevel> levels;
    // Index into levels, or -1 exactly while levels is empty; the lookups below index without a
    // further check and rely on this.
    int current = -1;
    int vSyncCount = 1;
    Ref<RenderPipelineAsset> defaultPipeline;
    bool linearToSrgbBlit = false;
    QualityLevel noLevel;  // the shadow settings while there are no levels
};

State& state() {
    static State s;
    return s;
}

}  // namespace

const std::vector<QualityLevel>& QualitySettings::levels() { return state().levels; }

void QualitySettings::SetLevels(std::vector<QualityLevel> levels) {
    state().levels = std::move(levels);
    // A previous choice is not carried over: with level 2 selected, setting three new levels
    // selects level 0.
    state().current = state().levels.empty() ? -1 : 0;
}

int QualitySettings::GetQualityLevel() { return state().current; }

void QualitySettings::SetQualityLevel(int index) {
    // Without levels the size is 0, so index 0 throws too. The selection is unchanged after a
    // throw.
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

namespace {
// The reference points into levels, so it must not be held across SetLevels or Reset.
QualityLevel& activeLevel() {
    State& s = state();
    return s.current < 0 ? s.noLevel : s.levels[static_cast<size_t>(s.current)];
}
}  // namespace

bool QualitySettings::shadows() { return activeLevel().shadows; }
void QualitySettings::SetShadows(bool enabled) { activeLevel().shadows = enabled; }
int QualitySettings::shadowResolution() { return activeLevel().shadowResolution; }
void QualitySettings::SetShadowResolution(int texels) { activeLevel().shadowResolution = texels; }
int QualitySettings::shadowCascades() { return activeLevel().shadowCascades; }
void QualitySettings::SetShadowCascades(int count) { activeLevel().shadowCascades = std::clamp(count, 1, 4); }
float QualitySettings::shadowDistance() { return activeLevel().shadowDistance; }
void QualitySettings::SetShadowDistance(float distance) {
    // std::max(NaN, 0) would return the NaN, hence the test; -3 is stored as 0.
    if (!std::isnan(distance)) activeLevel().shadowDistance = std::max(distance, 0.0f);
}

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
