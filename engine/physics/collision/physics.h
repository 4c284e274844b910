#pragma once
// Physics: ray and sphere queries against the enabled colliders, filtered by a mask of the
// colliders' layers. Main thread only. A query with a non-finite or zero direction, a non-finite
// origin or a distance that is not positive finds nothing; rays are cut to kMaxRayLength.
#include <cstdint>
#include <limits>
#include <vector>

#include "engine/core/ref.h"
#include "engine/math/vector3.h"
#include "engine/physics/collision/collider.h"

namespace Engine {

class Transform;

struct RaycastHit {
    Vector3 point;
    Vector3 normal;  // faces the ray's origin
    float distance = 0;
    Ref<Collider> collider;

    Transform* transform() const;
};

class Physics {
public:
    static constexpr int32_t kIgnoreRaycastLayer = 2;
    static constexpr int32_t DefaultRaycastLayers = ~(1 << kIgnoreRaycastLayer);
    static constexpr int32_t AllLayers = -1;
    static constexpr float kMaxRayLength = 10000.0f;
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();

    // The nearest hit along the ray within maxDistance.
    static bool Raycast(Vector3 origin, Vector3 direction, float maxDistance = kInfinity,
                        int32_t layerMask = DefaultRaycastLayers);
    static bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance = kInfinity,
                        int32_t layerMask = DefaultRaycastLayers);
    // One hit per collider crossed (its nearest), nearest first, into `hits` (emptied first; its
    // capacity is kept, so a reused vector allocates nothing once warm). Returns the count.
    static int RaycastAll(Vector3 origin, Vector3 direction, std::vector<RaycastHit>& hits,
                          float maxDistance = kInfinity, int32_t layerMask = DefaultRaycastLayers);
    // The colliders that touch or contain the sphere, into `colliders` (emptied first).
    static int OverlapSphere(Vector3 center, float radius, std::vector<Collider*>& colliders,
                             int32_t layerMask = AllLayers);
    // Takes every collider's present pose, layer and values now instead of before the next
    // frame's first query.
    static void SyncTransforms();
};

}  // namespace Engine
