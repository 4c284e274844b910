#pragma once
// Camera: the view settings the UI and the frame read. Headless: nothing is drawn.
#include <cstdint>

#include "engine/core/component.h"
#include "engine/math/color.h"

namespace Engine {

enum class CameraClearFlags { Skybox = 1, SolidColor = 2, Depth = 3, Nothing = 4 };

class Camera : public Behaviour {
public:
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    Color backgroundColor{0.19f, 0.3f, 0.47f, 0.0f};
    int32_t cullingMask = -1;  // every layer
    float depth = 0;
    bool orthographic = false;
    float orthographicSize = 5;
    float fieldOfView = 60;

    // The first active and enabled camera whose object is tagged "MainCamera"; none otherwise.
    static Camera* main();
};

}  // namespace Engine
