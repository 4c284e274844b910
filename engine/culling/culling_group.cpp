/*
 * Keeps a visibility flag and a distance band for each bounding sphere and calls back when either
 * changes. The constructor hooks Evaluate into the runtime's culling stage; Evaluate gets six
 * planes from ViewFrustum, tests the spheres and compares the results with visible_ and bands_.
 * Those two arrays run parallel to spheres_, so SetBoundingSpheres resets them together with it.
 * The callback may call back into the group, so evaluating_ makes replacing or clearing the
 * callback wait until the loop has ended.
 */
#include "engine/culling/culling_group.h"

#include <algorithm>
#include <cmath>

#include "engine/core/runtime.h"
#include "engine/log/debug.h"
#include "engine/math/mathf.h"

namespace Engine {
namespace {}  // namespace

CullingGroup::CullingGroup() {
    runtime_ = &Runtime::Current();
    hook_ = runtime_->hooks().Add(FrameStage::Culling, [this] { Evaluate(); });
}

CullingGroup::~CullingGroup() {
    Dispose();
}

void CullingGroup::Dispose() {
    if (disposed_) return;
    disposed_ = true;
    // The stored pointer is compared before it is followed, so the hook is removed only while the
    // group's own runtime is current.
    if (runtime_ && Runtime::TryCurrent() == runtime_) runtime_->hooks().Remove(hook_);
    runtime_ = nullptr;
    // Clearing a std::function from inside its own call would destroy it while it runs, so during
    // an evaluation this is left to the end of Evaluate.
    if (!evaluating_) onStateChanged_ = nullptr;
}

void CullingGroup::SetStateChangedCallback(StateChanged callback) {
    if (evaluating_) {
        // The old callback still receives the remaining changes of this evaluation.
        pendingCallback_ = std::move(callback);
        // A separate flag is needed because the pending callback may itself be empty, which means
        // no more reports.
        callbackPending_ = true;
    } else {
        onStateChanged_ = std::move(callback);
    }
}

void CullingGroup::SetDistanceReferencePoint(Transform* transform) {
    referenceTransform_ = transform;
    // The copied position takes over if the transform dies, so the reference returns to where it
    // stood at this call. A null transform keeps the earlier copy.
    if (transform) referencePoint_ = transform->position();
}

void CullingGroup::SetDistanceReferencePoint(Vector3 point) {
    referenceTransform_ = nullptr;
    referencePoint_ = point;
}

Vector3 CullingGroup::distanceReferencePoint() const {
    if (Transform* t = referenceTransform_.Get()) return t->position();
    return referencePoint_;
}

void CullingGroup::SetBoundingSpheres(std::span<const BoundingSphere> spheres) {
    spheres_ = spheres;
    // Old results are dropped, so spheres already in view are reported as newly visible at the
    // next evaluation.
    visible_.assign(spheres.size(), 0);
    bands_.assign(spheres.size(), 0);
}

void CullingGroup::SetBoundingDistances(std::span<const float> distances) {
    squaredBounds_.clear();
    float previous = 0;
    for (float d : distances) {
        // Bounds 10, 5, 20 are stored as 100, 100, 400, which leaves band 1 empty. A bound that is
        // not finite repeats the previous one.
        float bound = std::max(std::isfinite(d) ? d : previous, previous);
        squaredBounds_.push_back(bound * bound);
        previous = bound;
    }
}

bool CullingGroup::IsVisible(int index) const {
    return index >= 0 && static_cast<size_t>(index) < visible_.size() && visible_[index] != 0;
}

int CullingGroup::GetDistance(int index) const {
    return index >= 0 && static_cast<size_t>(index) < bands_.size() ? bands_[index] : 0;
}

bool CullingGroup::ViewFrustum(Frustum& out) const {
    Camera* camera = camera_.Get();
    if (!camera || !camera->isActiveAndEnabled()) return false;
    const Transform& t = *camera->transform();
    const Vector3 eye = t.position();
    const Vector3 forward = t.forward().normalized();
    const Vector3 right = t.right().normalized();
    const Vector3 up = t.up().normalized();
    const float aspect = camera->aspect() > 0 ? camera->aspect() : 1.0f;

    // A point x is on the inner side when Dot(normal, x) + offset >= 0, so the offset is chosen to
    // make this zero at the given point.
    auto plane = [&](int i, Vector3 normal, Vector3 point) {
        out.normals[i] = normal;
        out.offsets[i] = -Vector3::Dot(normal, point);
    };
    plane(0, forward, eye + forward * camera->nearClipPlane);
    plane(1, -forward, eye + forward * camera->farClipPlane);
    if (camera->orthographic) {
        const float halfHeight = camera->orthographicSize, halfWidth = halfHeight * aspect;
        plane(2, right, eye - right * halfWidth);
        plane(3, -right, eye + right * halfWidth);
        plane(4, up, eye - up * halfHeight);
        plane(5, -up, eye + up * halfHeight);
    } else {
        // At a vertical field of view of 90 degrees tanHalfV is 1, and an aspect of 2 then makes
        // tanHalfH 2.
        const float tanHalfV = std::tan(camera->fieldOfView * 0.5f * Mathf::Deg2Rad);
        const float tanHalfH = tanHalfV * aspect;
        // Inward normals of the side planes through the eye.
        plane(2, (right + forward * tanHalfH).normalized(), eye);
        plane(3, (-right + forward * tanHalfH).normalized(), eye);
        plane(4, (up + forward * tanHalfV).normalized(), eye);
        plane(5, (-up + forward * tanHalfV).normalized(), eye);
    }
    return true;
}

void CullingGroup::Evaluate() {
    if (disposed_) return;
    Frustum frustum;
    const bool hasView = ViewFrustum(frustum);
    const Vector3 reference = distanceReferencePoint();
    const int bandCount = static_cast<int>(squaredBounds_.size());
    evaluating_ = true;
    // The size and disposed_ are read again on each pass because the callback can replace the
    // spheres or dispose the group.
    for (size_t i = 0; i < spheres_.size() && !disposed_; ++i) {
        const BoundingSphere sphere = spheres_[i];
        bool visible = hasView;
        // Stops at the first plane that the sphere lies wholly behind; a centre outside by no more
        // than the radius still passes.
        for (int p = 0; visible && p < 6; ++p)
            visible =
                Vector3::Dot(frustum.normals[p], sphere.position) + frustum.offsets[p] >= -sphere.radius;
        const float squared = (sphere.position - reference).sqrMagnitude();
        int band = 0;
        while (band < bandCount && squared >= squaredBounds_[band]) ++band;

        const bool wasVisible = visible_[i] != 0;
        const int previousBand = bands_[i];
        if (wasVisible == visible && previousBand == band) continue;
        // Storing before the call lets the callback read the new state through IsVisible and
        // GetDistance, and a throwing callback does not get the same change again.
        visible_[i] = visible;
        bands_[i] = band;
        if (onStateChanged_) {
            CullingGroupEvent event{static_cast<int>(i), visible, wasVisible, band, previousBand};
            try {
                onStateChanged_(event);
            } catch (const std::exception& e) {
                Debug::LogException(e);
            }
        }
    }
    evaluating_ = false;
    if (callbackPending_) {
        onStateChanged_ = std::move(pendingCallback_);
        pendingCallback_ = nullptr;
        callbackPending_ = false;
    }
    // Comes after the pending swap, so a callback set during the evaluation that disposed the
    // group is dropped as well.
    if (disposed_) onStateChanged_ = nullptr;
}

}  // namespace Engine
