#pragma once
// Scene components that tie scene objects to the features of the renderer "BloomRenderer":
// GetBloomRenderFeatureRTToCamera makes its camera render into the bloom material's "_BumpMask"
// texture, GetDepthTransparentTextureToCamera into the first map of the GlobalTextures feature
// named "SetGlobalTextures" (both keep their lens in step with the main camera), and
// GetGlobalFogsPositionFeatureToCamera hands the GlobalFogs feature to the fog component on its
// object. TimeGate drives three global values and switches a CustomScreenTexture feature on
// while it is enabled. A binder whose renderer, feature or texture is missing binds nothing and
// warns once.
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/render/camera.h"

namespace Kestrune {

class CustomScreenTexture;

// Copies field of view and clip planes from the main camera to this object's camera every frame.
class LensFollowingBinder : public Engine::Behaviour {
public:
    Engine::Ref<Engine::Camera> mainCamera;
    Engine::Ref<Engine::Camera> currentCamera;

    void Update() override;

protected:
    bool warned_ = false;
};

class GetBloomRenderFeatureRTToCamera final : public LensFollowingBinder {
public:
    void OnEnable() override;
};

class GetDepthTransparentTextureToCamera final : public LensFollowingBinder {
public:
    void OnEnable() override;
};

class GetGlobalFogsPositionFeatureToCamera final : public Engine::Behaviour {
public:
    void OnEnable() override;

private:
    bool warned_ = false;
};

class TimeGate final : public Engine::Behaviour {
public:
    float blend = 0;
    float whiteAdd = 0;
    float speedAdd = 0;
    Engine::Ref<CustomScreenTexture> timeGate;

    void OnEnable() override;
    void Update() override;
    void OnDisable() override;
};

}  // namespace Kestrune
