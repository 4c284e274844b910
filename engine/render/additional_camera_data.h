#pragma once
// The render pipeline's per-camera options, on the camera's game object.
#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"

namespace Engine {

enum class AntialiasingMode { None = 0, FastApproximateAntialiasing = 1, SubpixelMorphologicalAntiAliasing = 2 };
enum class AntialiasingQuality { Low = 0, Medium = 1, High = 2 };
// A base camera clears and draws its target; an overlay camera draws over a base camera's image.
enum class CameraRenderType { Base = 0, Overlay = 1 };
enum class CameraOverrideOption { Off = 0, On = 1, UsePipelineSettings = 2 };

class AdditionalCameraData : public Behaviour {
public:
    bool renderPostProcessing = false;
    AntialiasingMode antialiasing = AntialiasingMode::None;
    AntialiasingQuality antialiasingQuality = AntialiasingQuality::High;
    // The index of the camera's renderer in the pipeline asset's list; -1: the asset's default.
    int rendererIndex = -1;
    CameraRenderType renderType = CameraRenderType::Base;
    bool stopNaN = false;
    bool dithering = false;
    // Whether an overlay camera clears the depth it draws over.
    bool clearDepth = true;
    CameraOverrideOption requiresColorOption = CameraOverrideOption::UsePipelineSettings;
    CameraOverrideOption requiresDepthOption = CameraOverrideOption::UsePipelineSettings;
    int32_t volumeLayerMask = 1;
    Ref<Transform> volumeTrigger;
};

}  // namespace Engine
