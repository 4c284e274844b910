#pragma once
// CullingGroup: once per frame, at the frame's culling stage, tests every bounding sphere of a
// caller-owned array against the target camera's view and sorts it into a distance band around
// a reference point, then reports each sphere whose visibility or band changed.
//
// Bands: with ascending bounds d0 < d1 < ... < dn-1, band 0 is closer than d0, band k lies from
// d(k-1) up to (not including) dk, band n at dn-1 or beyond. The distance is measured from the
// reference point to the sphere's centre. Visibility is the sphere touching the camera's view
// volume (no occlusion); without a live, enabled camera nothing is visible. Before the first
// evaluation every sphere reads invisible in band 0.
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "engine/core/frame_hooks.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "engine/math/vector3.h"
#include "engine/render/camera.h"

namespace Engine {

class Runtime;

struct BoundingSphere {
    Vector3 position;
    float radius = 0;
};

struct CullingGroupEvent {
    int index = 0;
    bool isVisible = false;
    bool wasVisible = false;
    int currentDistance = 0;
    int previousDistance = 0;

    bool hasBecomeVisible() const { return isVisible && !wasVisible; }
    bool hasBecomeInvisible() const { return !isVisible && wasVisible; }
};

class CullingGroup {
public:
    using StateChanged = std::function<void(const CullingGroupEvent&)>;

    // Hooks the group into the current runtime's culling stage.
    CullingGroup();
    ~CullingGroup();
    CullingGroup(const CullingGroup&) = delete;
    CullingGroup& operator=(const CullingGroup&) = delete;

    // Unhooks the group; it evaluates nothing afterwards. Safe from inside the change callback.
    void Dispose();
    bool disposed() const { return disposed_; }

    Camera* targetCamera() const { return camera_.Get(); }
    void SetTargetCamera(Camera* camera) { camera_ = camera; }

    // The reference follows the transform while it lives; a fixed point replaces it.
    void SetDistanceReferencePoint(Transform* transform);
    void SetDistanceReferencePoint(Vector3 point);
    Vector3 distanceReferencePoint() const;

    // The spheres are read in place at every evaluation: the array must outlive the group or be
    // replaced. Every element is processed.
    void SetBoundingSpheres(std::span<const BoundingSphere> spheres);
    int boundingSphereCount() const { return static_cast<int>(spheres_.size()); }

    // Bounds in ascending order; a bound below the previous one is raised to it.
    void SetBoundingDistances(std::span<const float> distances);

    // Called for each changed sphere, in index order. The callback may change spheres, the
    // camera or the callback, and may dispose the group.
    void SetStateChangedCallback(StateChanged callback);

    // The state of the last evaluation; false / 0 outside the array.
    bool IsVisible(int index) const;
    int GetDistance(int index) const;

    // Runs the per-frame test now (the culling stage calls it once per frame).
    void Evaluate();

private:
    struct Frustum {
        Vector3 normals[6];
        float offsets[6];
    };
    bool ViewFrustum(Frustum& out) const;

    std::span<const BoundingSphere> spheres_;
    std::vector<uint8_t> visible_;
    std::vector<int32_t> bands_;
    std::vector<float> squaredBounds_;
    StateChanged onStateChanged_;
    StateChanged pendingCallback_;
    bool callbackPending_ = false;
    bool evaluating_ = false;
    Ref<Camera> camera_;
    Ref<Transform> referenceTransform_;
    Vector3 referencePoint_;
    Runtime* runtime_ = nullptr;
    FrameHooks::Id hook_ = 0;
    bool disposed_ = false;
};

}  // namespace Engine
