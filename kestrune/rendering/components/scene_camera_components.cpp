/*
 * Drives helper cameras and feeds UI rectangle data to shaders. The camera parts keep a spawned
 * depth camera's lens in step with its neighbour and place a reflection camera at the mirrored
 * pose of the main one. The UI part works in two stages: Update computes position, size and blur
 * and marks the graphic dirty when one changes, then ModifyMesh writes the stored position and the
 * current size and blur into the vertices. A group pushes its blur value into its members, whose
 * own Update notices the change.
 */
#include "kestrune/rendering/components/scene_camera_components.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/instantiate.h"
#include "engine/core/runtime.h"
#include "engine/log/debug.h"
#include "engine/math/quaternion.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"

namespace Kestrune {

void TransparentDepthTexture::OnEnable() {
    origCamera = gameObject()->GetComponent<Engine::Camera>();
}

void TransparentDepthTexture::Update() {
    Engine::Camera* copy = currentCamera.Get();
    if (!copy) {
        Engine::Camera* source = depthCamera.Get();
        if (!source) return;
        // The copy is made once and parented to this object. This frame ends here, so the lens
        // values are first applied on the next Update.
        Engine::GameObject* made = Engine::Instantiate(*source->gameObject(), transform());
        currentCamera = made ? made->GetComponent<Engine::Camera>() : nullptr;
        return;
    }
    if (Engine::Camera* orig = origCamera.Get()) {
        copy->fieldOfView = orig->fieldOfView;
        copy->nearClipPlane = orig->nearClipPlane;
        copy->farClipPlane = orig->farClipPlane;
    }
}

void TransparentDepthTexture::OnDisable() {
    if (Engine::Camera* copy = currentCamera.Get()) Engine::DestroyImmediate(copy->gameObject());
    // Cleared so that Update makes a fresh copy after the component is enabled again.
    currentCamera = nullptr;
}

namespace Custom::Rendering {

void PlanarReflection::Validate() {
    Engine::Camera* main = mainCamera.Get();
    Engine::Camera* reflection = reflectionCamera.Get();
    if (main) mainCamTransform = main->transform();
    if (reflection) reflectionCamTransform = reflection->transform();
    // LateUpdate relies on this flag: a transform kept from an earlier call is not used once
    // either camera is missing.
    isReady = main && reflection;
    if (copyCameraParamerers && main && reflection) {
        // The flag is a one-shot request, cleared as it is served. If a camera is missing it stays
        // set, and a later Validate carries out the copy.
        copyCameraParamerers = false;
        reflection->clearFlags = main->clearFlags;
        reflection->backgroundColor = main->backgroundColor;
        reflection->cullingMask = main->cullingMask;
        reflection->depth = main->depth;
        reflection->orthographic = main->orthographic;
        reflection->orthographicSize = main->orthographicSize;
        reflection->fieldOfView = main->fieldOfView;
        reflection->nearClipPlane = main->nearClipPlane;
        reflection->farClipPlane = main->farClipPlane;
        reflection->cameraType = main->cameraType;
        reflection->allowHDR = main->allowHDR;
        reflection->targetTexture = outputTexture;
    }
}

// Reflects the pose in the plane's own space, where the mirror is simply y = 0: convert, negate y,
// convert back. For an unrotated, unscaled plane at height 2 and a camera at height 5 with no
// offset, local y is 3, becomes -3, and the result is at height -1. A forward of (0, -0.6, 0.8)
// becomes (0, 0.6, 0.8).
void PlanarReflection::LateUpdate() {
    Engine::Transform* main = mainCamTransform.Get();
    Engine::Transform* mirror = reflectionCamTransform.Get();
    Engine::Transform* plane = reflectionPlane.Get();
    if (!isReady || !main || !mirror || !plane) return;
    Engine::Vector3 f = plane->InverseTransformDirection(main->forward());
    Engine::Vector3 u = plane->InverseTransformDirection(main->up());
    // The offset is added along world y before the conversion, so it does not tilt with the plane.
    Engine::Vector3 p =
        plane->InverseTransformPoint(main->position() + Engine::Vector3(0, verticalOffset, 0));
    f.y = -f.y;
    u.y = -u.y;
    p.y = -p.y;
    const Engine::Vector3 position = plane->TransformPoint(p);
    const Engine::Vector3 forward = plane->TransformDirection(f);
    const Engine::Vector3 up = plane->TransformDirection(u);
    mirror->SetPositionAndRotation(position, Engine::Quaternion::LookRotation(forward, up));
}

}  // namespace Custom::Rendering

void VertexRectToShader::OnEnable() {
    BaseMeshEffect::OnEnable();
    VertexRectToShaderGroup* g = group.Get();
    if (!g) return;
    auto& members = g->vertexRectToShaders;
    // A member may already be in the list, for example when it was assigned there beforehand, so
    // it is added only if absent.
    if (std::none_of(members.begin(), members.end(), [this](const auto& m) { return m.Get() == this; }))
        members.emplace_back(this);
}

void VertexRectToShader::OnDisable() {
    BaseMeshEffect::OnDisable();
    if (VertexRectToShaderGroup* g = group.Get()) {
        auto& members = g->vertexRectToShaders;
        members.erase(
            std::remove_if(members.begin(), members.end(), [this](const auto& m) { return m.Get() == this; }),
            members.end());
    }
}

void VertexRectToShader::MarkDirty() {
    if (Engine::Graphic* g = graphic()) g->SetVerticesDirty();
}

// Refreshes the data ModifyMesh writes and requests a rebuild only on a change. Missing canvas and
// camera references are looked up every frame until found, with a warning on each miss, in Local
// mode too.
void VertexRectToShader::Update() {
    Engine::Canvas* canvas = gameObject()->GetComponentInParent<Engine::Canvas>();
    if (!rootCanvas) {
        if (canvas)
            rootCanvas = canvas->gameObject()->GetComponent<Engine::RectTransform>();
        else
            Engine::Debug::LogWarning("rootCanvas RectTransform Not Found: " + gameObject()->name());
    }
    if (!uicamera) {
        if (canvas && canvas->worldCamera)
            uicamera = canvas->worldCamera;
        else
            Engine::Debug::LogWarning("uicamera Camera Not Found: " + gameObject()->name());
    }
    Engine::RectTransform* target = targetGraphic.Get();
    if (!target) return;
    const Engine::Rect rect = target->rect();
    // Offset from the pivot to the middle of the rect. A 200x100 rect with pivot (0, 0) gives
    // (100, 50); a pivot of (0.5, 0.5) gives zero.
    const Engine::Vector2 centre{(0.5f - target->pivot.x) * rect.width,
                                 (0.5f - target->pivot.y) * rect.height};
    if (positionMoode == PositionMoode::Local) {
        currentPosition = target->anchoredPosition + centre;
    } else if (positionMoode == PositionMoode::World) {
        Engine::Camera* cam = uicamera.Get();
        Engine::RectTransform* root = rootCanvas.Get();
        // Without a camera or root rect, currentPosition keeps its last value.
        if (cam && root) {
            const Engine::Vector3 world = target->transform()->position();
            const Engine::Vector4 clip =
                cam->projectionMatrix() *
                (cam->worldToCameraMatrix() * Engine::Vector4(world.x, world.y, world.z, 1));
            // Guards the perspective divide for a point whose clip w is zero.
            const float w = clip.w != 0 ? clip.w : 1;
            const Engine::Vector2 screen{(clip.x / w * 0.5f + 0.5f) * static_cast<float>(cam->pixelWidth()),
                                         (clip.y / w * 0.5f + 0.5f) * static_cast<float>(cam->pixelHeight())};
            const Engine::Rect rootRect = root->rect();
            // Moves the origin from the corner of the screen to its middle. At 1920x1080, a
            // divided clip position of (0.5, 0) is pixel (1440, 540); less half of an equally
            // large root rect that leaves (480, 0), before `centre` is added.
            currentPosition = screen - Engine::Vector2(rootRect.width, rootRect.height) * 0.5f + centre;
        }
    }
    // Compares squared length, so moves shorter than about 0.00001 units are ignored. The tmp
    // fields start at -99999, far from ordinary values, which makes the first Update request a
    // rebuild.
    if ((currentPosition - tmp1).sqrMagnitude() >= 1e-10f) {
        tmp1 = currentPosition;
        MarkDirty();
    }
    const Engine::Vector2 size{rect.width, rect.height};
    if (size != tmp2) {
        tmp2 = size;
        MarkDirty();
    }
    if (refBlur != tmp3) {
        tmp3 = refBlur;
        MarkDirty();
    }
}

void VertexRectToShader::ModifyMesh(Engine::VertexHelper& vh) {
    Engine::RectTransform* target = targetGraphic.Get();
    if (!IsActive() || vh.currentVertCount() == 0 || !target) return;
    const Engine::Rect rect = target->rect();
    Engine::UIVertex v;
    for (int i = 0; i < vh.currentVertCount(); ++i) {
        // Loads the whole vertex first so that its other attributes survive the write back. All
        // vertices get the same values, so interpolation leaves them constant across the graphic.
        vh.PopulateUIVertex(v, i);
        v.uv1 = Engine::Vector4(currentPosition.x, currentPosition.y, 0, 0);
        v.uv2 = Engine::Vector4(rect.width, rect.height, 0, 0);
        v.uv3 = Engine::Vector4(refBlur.x, refBlur.y, 0, 0);
        vh.SetUIVertex(v, i);
    }
}

void VertexRectToShaderGroup::Update() {
    // Overwrites a member's own refBlur, so a value set on a member does not last while its group
    // is updating.
    for (const auto& member : vertexRectToShaders)
        if (VertexRectToShader* m = member.Get()) m->refBlur = refBlur;
}

}  // namespace Kestrune
