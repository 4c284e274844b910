#pragma once
// What a pass knows of the camera it renders for.
#include "engine/render/drawing.h"
#include "engine/render/render_texture.h"

namespace Engine {

class Camera;
class ScriptableRenderer;

struct CameraData {
    Camera* camera = nullptr;
    ScriptableRenderer* renderer = nullptr;
    // The description of the camera's colour target (size after render scale, format, depth bits,
    // samples, mips).
    RenderTextureDescriptor cameraTargetDescriptor;
    bool isSceneViewCamera = false;
    bool isPreviewCamera = false;
    // The camera renders into an intermediate colour texture (always so in this pipeline).
    bool usesIntermediateTexture = true;
};

struct RenderingData {
    CameraData cameraData;
    CullingResults cullResults;
    bool supportsDynamicBatching = false;
};

}  // namespace Engine
