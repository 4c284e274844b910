#pragma once
// The render pipeline's per-camera options, on the camera's game object.
#include "engine/core/component.h"

namespace Engine {

enum class AntialiasingMode { None = 0, FastApproximateAntialiasing = 1, SubpixelMorphologicalAntiAliasing = 2 };
enum class AntialiasingQuality { Low = 0, Medium = 1, High = 2 };

class AdditionalCameraData : public Behaviour {
public:
    bool renderPostProcessing = false;
    AntialiasingMode antialiasing = AntialiasingMode::None;
    AntialiasingQuality antialiasingQuality = AntialiasingQuality::High;
    // The index of the camera's renderer in the pipeline asset's list; -1: the asset's default.
    int rendererIndex = -1;
};

}  // namespace Engine
