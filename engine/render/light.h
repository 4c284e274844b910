#pragma once
// Light: a light source's settings as the render pipeline reads them (colour, type, range and
// angles, shadows, cookie). The headless engine keeps them; nothing is lit.
#include <array>
#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/math/color.h"
#include "engine/math/matrix4x4.h"
#include "engine/math/vector4.h"
#include "engine/render/texture.h"

namespace Engine {

enum class LightType { Spot = 0, Directional = 1, Point = 2, Rectangle = 3, Disc = 4 };
enum class LightRenderMode { Auto = 0, ForcePixel = 1, ForceVertex = 2 };
enum class LightShadows { None = 0, Hard = 1, Soft = 2 };
enum class LightShadowResolution { FromQualitySettings = -1, Low = 0, Medium = 1, High = 2, VeryHigh = 3 };
enum class LightShadowCasterMode { Default = 0, NonLightmappedOnly = 1, Everything = 2 };
enum class LightSpotShape { Cone = 0, Pyramid = 1, Box = 2 };

class Light : public Behaviour {
public:
    LightType type = LightType::Point;
    Color color{1, 1, 1, 1};
    int32_t cullingMask = -1;
    LightRenderMode renderMode = LightRenderMode::Auto;
    float intensity = 1;
    float bounceIntensity = 1;
    LightShadows shadows = LightShadows::None;
    uint32_t renderingLayerMask = 1;
    LightShadowCasterMode lightShadowCasterMode = LightShadowCasterMode::Default;
    bool useBoundingSphereOverride = false;
    Vector4 boundingSphereOverride;
    bool useShadowMatrixOverride = false;
    Matrix4x4 shadowMatrixOverride = Matrix4x4::identity;
    bool useColorTemperature = false;
    float colorTemperature = 6570;
    Ref<Object> flare;

    LightSpotShape spotShape = LightSpotShape::Cone;
    float spotAngle = 30;
    float innerSpotAngle = 21.8f;
    float range = 10;
    // Per-layer shadow cull distances of a directional light (0: the far plane).
    std::array<float, 32> layerShadowCullDistances{};

    float shadowStrength = 1;
    LightShadowResolution shadowResolution = LightShadowResolution::FromQualitySettings;
    int shadowCustomResolution = -1;
    float shadowBias = 0.05f;
    float shadowNormalBias = 0.4f;
    float shadowNearPlane = 0.2f;
    Ref<Texture> cookie;
    float cookieSize = 10;
};

}  // namespace Engine
