#pragma once
// Camera helpers of the scene: a depth camera that follows its camera's lens, a planar
// reflection camera mirrored across a plane, and the UI rect data handed to a graphic's shader.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "engine/math/vector2.h"
#include "engine/render/camera.h"
#include "engine/render/render_texture.h"
#include "engine/ui/mesh_effect.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/vertex_helper.h"

namespace Kestrune {

// Keeps a copy of `depthCamera` below its object with the field of view and clip planes of the
// camera on the same object. The copy is made on the first frame with a template and destroyed
// when the component is disabled.
class TransparentDepthTexture : public Engine::Behaviour {
public:
    void OnEnable() override;
    void Update() override;
    void OnDisable() override;
    Engine::Ref<Engine::Camera> depthCamera;
    Engine::Ref<Engine::Camera> currentCamera;
    Engine::Ref<Engine::Camera> origCamera;
};

namespace Custom::Rendering {

// Mirrors `mainCamera` across `reflectionPlane` into `reflectionCamera` every frame once prepared.
class PlanarReflection : public Engine::Behaviour {
public:
    // Takes the cameras' transforms and, when copyCameraParamerers is set, copies the main
    // camera's settings onto the reflection camera with outputTexture as its target (the
    // authoring tool's validation step; the component runs it when enabled).
    void Validate();
    void OnEnable() override { Validate(); }
    void LateUpdate() override;

    Engine::Ref<Engine::Camera> mainCamera;
    Engine::Ref<Engine::Camera> reflectionCamera;
    Engine::Ref<Engine::Transform> reflectionPlane;
    Engine::Ref<Engine::RenderTexture> outputTexture;
    bool copyCameraParamerers = false;
    float verticalOffset = 0;
    bool isReady = false;
    Engine::Ref<Engine::Transform> mainCamTransform;
    Engine::Ref<Engine::Transform> reflectionCamTransform;
};

}  // namespace Custom::Rendering

enum class PositionMoode : int { World = 0, Local = 1 };

class VertexRectToShaderGroup;

// Hands the centre and size of `targetGraphic`'s rect and a blur reference to the graphic's
// vertices (uv1, uv2, uv3), rebuilding them only when one of these changes.
class VertexRectToShader : public Engine::BaseMeshEffect {
public:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void ModifyMesh(Engine::VertexHelper& vh) override;

    Engine::Ref<Engine::RectTransform> targetGraphic;
    Engine::Vector2 refBlur{0.9f, 0.1f};
    Engine::Ref<Engine::Camera> uicamera;
    Engine::Ref<Engine::RectTransform> rootCanvas;
    PositionMoode positionMoode = PositionMoode::Local;
    Engine::Ref<VertexRectToShaderGroup> group;
    Engine::Vector2 tmp1{-99999, -99999}, tmp2{-99999, -99999}, tmp3{-99999, -99999};
    Engine::Vector2 currentPosition;

private:
    void MarkDirty();
};

// Gives every member the group's blur reference every frame.
class VertexRectToShaderGroup : public Engine::Behaviour {
public:
    void Update() override;
    Engine::Vector2 refBlur{0.9f, 0.1f};
    std::vector<Engine::Ref<VertexRectToShader>> vertexRectToShaders;
};

}  // namespace Kestrune
