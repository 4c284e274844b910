#pragma once
// URPPipelineConfiguring: the shadow options of the render pipeline asset that is current at
// each call. Getters read defaults when no pipeline asset is set; setters then change nothing.
#include "engine/math/vector3.h"

namespace Kestrune {

class URPPipelineConfiguring {
public:
    URPPipelineConfiguring() = delete;

    static bool MainLightCastShadows();
    static void SetMainLightCastShadows(bool value);
    static bool AdditionalLightCastShadows();
    static void SetAdditionalLightCastShadows(bool value);
    // Texel sizes of the pipeline's list (256 .. 8192); other sizes throw std::invalid_argument.
    static int MainLightShadowResolution();
    static void SetMainLightShadowResolution(int texels);
    static int AdditionalLightShadowResolution();
    static void SetAdditionalLightShadowResolution(int texels);
    static float Cascade2Split();
    static void SetCascade2Split(float split);
    static Engine::Vector3 Cascade4Split();
    static void SetCascade4Split(Engine::Vector3 splits);
    static bool SoftShadowsEnabled();
    static void SetSoftShadowsEnabled(bool value);

    // Throws std::invalid_argument naming `operation` unless `texels` is in the list.
    static void CheckShadowResolution(const char* operation, int texels);
};

}  // namespace Kestrune
