#pragma once
// Which render pipeline asset is in use: the active quality level's asset, else the default
// one. Process-wide, main thread only.
#include <string>
#include <vector>

#include "engine/core/ref.h"
#include "engine/render/render_pipeline_asset.h"

namespace Engine {

struct QualityLevel {
    std::string name;
    Ref<RenderPipelineAsset> renderPipeline;  // null: the default pipeline
    // Shadow settings of the level.
    bool shadows = true;
    int shadowResolution = 2048;  // texels
    int shadowCascades = 1;       // 1..4
    float shadowDistance = 50.0f;
};

class QualitySettings {
public:
    static const std::vector<QualityLevel>& levels();
    static void SetLevels(std::vector<QualityLevel> levels);  // selects level 0 (none when empty)
    // -1 when there are no levels.
    static int GetQualityLevel();
    // Throws std::out_of_range for an index that is not a level.
    static void SetQualityLevel(int index);
    // The active level's asset (null when none or unset).
    static RenderPipelineAsset* renderPipeline();

    // 0 = no vertical sync, 1..4 = every n-th blank. Clamped to 0..4.
    static int vSyncCount();
    static void SetVSyncCount(int count);

    // The active level's shadow settings; without levels a process-wide set stands in.
    static bool shadows();
    static void SetShadows(bool enabled);
    static int shadowResolution();
    static void SetShadowResolution(int texels);
    static int shadowCascades();
    static void SetShadowCascades(int count);  // clamped to 1..4
    static float shadowDistance();
    static void SetShadowDistance(float distance);  // at least 0; NaN is ignored
};

class GraphicsSettings {
public:
    static RenderPipelineAsset* defaultRenderPipeline();
    static void SetDefaultRenderPipeline(RenderPipelineAsset* asset);
    // The active quality level's asset, else the default one; null when neither is set.
    static RenderPipelineAsset* currentRenderPipeline();

    // Whether blits into the main display's back buffer need a linear-to-sRGB conversion
    // (false on the headless display).
    static bool displayNeedsLinearToSrgbBlit();
    static void SetDisplayNeedsLinearToSrgbBlit(bool value);

    // Forgets the levels, the default pipeline, the vertical-sync count and the display flag.
    static void Reset();
};

}  // namespace Engine
