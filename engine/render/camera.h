#pragma once
// Camera: the view settings the render pipeline and the UI read. A camera renders into the screen,
// or into its target texture when one is set.
#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/math/color.h"
#include "engine/math/matrix4x4.h"
#include "engine/math/rect.h"
#include "engine/render/render_texture.h"

namespace Engine {

enum class CameraClearFlags { Skybox = 1, SolidColor = 2, Depth = 3, Nothing = 4 };
// What a camera is for: the game view, an editor's scene view, or a material preview.
enum class CameraType { Game = 1, SceneView = 2, Preview = 4 };

class Camera : public Behaviour {
public:
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    Color backgroundColor{0.19f, 0.3f, 0.47f, 0.0f};
    int32_t cullingMask = -1;  // every layer
    float depth = 0;
    bool orthographic = false;
    float orthographicSize = 5;
    float fieldOfView = 60;
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    CameraType cameraType = CameraType::Game;
    // The camera image is drawn in a half-float colour format instead of 8 bits per channel.
    bool allowHDR = false;
    bool allowMSAA = true;
    bool allowDynamicResolution = false;
    bool useOcclusionCulling = true;
    // The viewport within the target, in 0..1 of its width and height.
    Rect rect{0, 0, 1, 1};
    // The render texture this camera renders into; none: the screen.
    Ref<RenderTexture> targetTexture;

    // The size of the camera's own target: the target texture's, else the screen's.
    int pixelWidth() const;
    int pixelHeight() const;
    float aspect() const;
    // World to camera space (camera looks down -z, as the projection expects).
    Matrix4x4 worldToCameraMatrix() const;
    // Perspective or orthographic projection of the camera's lens and aspect (clip z in -1..1).
    Matrix4x4 projectionMatrix() const;

    // The first active and enabled camera whose object is tagged "MainCamera"; none otherwise.
    static Camera* main();
};

}  // namespace Engine
