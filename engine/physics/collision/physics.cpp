/*
 * Answers ray and sphere queries on Bullet's collision world. A query first rejects arguments that
 * cannot find anything, then calls PhysicsWorld::Prepare so that the shapes match their objects,
 * then runs a Bullet test whose callback or result is converted to engine types. Sphere queries
 * share the world's one probe object, so two of them must not run at the same time.
 */
#include "engine/physics/collision/physics.h"

#include <algorithm>
#include <cmath>

#include "engine/core/transform.h"
#include "engine/physics/collision/physics_world.h"

namespace Engine {
namespace {

btVector3 ToBullet(Vector3 v) {
    return {v.x, v.y, v.z};
}
Vector3 FromBullet(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
bool Finite(Vector3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// The ray's ends; false when the query finds nothing by its arguments alone.
bool RayEnds(Vector3 origin, Vector3 direction, float maxDistance, btVector3& from, btVector3& to,
             float& length) {
    // NaN needs its own test because NaN <= 0 is false. Positive infinity passes and is cut below.
    if (!Finite(origin) || !Finite(direction) || std::isnan(maxDistance) || maxDistance <= 0) return false;
    // Only the heading of the direction counts: from the origin, direction (0, 0, 5) with distance
    // 20 ends at (0, 0, 20).
    const Vector3 d = direction.normalized();
    if (d.sqrMagnitude() == 0) return false;
    length = std::min(maxDistance, Physics::kMaxRayLength);
    from = ToBullet(origin);
    to = ToBullet(origin + d * length);
    return true;
}

// PhysicsWorld::Add stores a Collider*, so the cast back from void* must name that same type.
Collider* ColliderOf(const btCollisionObject* object) {
    return static_cast<Collider*>(object->getUserPointer());
}

// Bullet's own callback keeps the nearest hit. Colliders are added with AllFilter, so this mask
// alone decides which layers are seen.
struct ClosestHit final : btCollisionWorld::ClosestRayResultCallback {
    ClosestHit(const btVector3& from, const btVector3& to, int32_t mask)
        : ClosestRayResultCallback(from, to) {
        m_collisionFilterMask = mask;
    }
};

// The nearest hit of each collider along the ray.
struct AllHits final : btCollisionWorld::RayResultCallback {
    AllHits(const btVector3& from, const btVector3& to, float length, int32_t mask,
            std::vector<RaycastHit>& out)
        : from_(from), to_(to), length_(length), out_(out) {
        m_collisionFilterMask = mask;
    }
    // May run several times for one collider, for instance for several triangles of a mesh.
    // Returning m_closestHitFraction, which stays at its initial 1 here, keeps the ray at full
    // length so that farther colliders are still reported.
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        m_collisionObject = r.m_collisionObject;
        Collider* collider = ColliderOf(r.m_collisionObject);
        const float distance = r.m_hitFraction * length_;
        auto same = std::find_if(out_.begin(), out_.end(),
                                 [&](const RaycastHit& h) { return h.collider == collider; });
        // A mesh hit at 7 and then at 3 ends up with one entry at 3; a later hit at 5 is dropped.
        if (same != out_.end() && same->distance <= distance) return m_closestHitFraction;
        // Rotation alone is enough for a local normal, as the object's transform carries no scale.
        const btVector3 normal =
            normalInWorldSpace ? r.m_hitNormalLocal
                               : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        RaycastHit& hit = same != out_.end() ? *same : out_.emplace_back();
        hit.point = FromBullet(from_.lerp(to_, r.m_hitFraction));
        hit.normal = FromBullet(normal.normalized());
        hit.distance = distance;
        hit.collider = collider;
        return m_closestHitFraction;
    }

    btVector3 from_, to_;
    float length_;
    std::vector<RaycastHit>& out_;
};

struct SphereContacts final : btCollisionWorld::ContactResultCallback {
    SphereContacts(const btCollisionObject* probe, int32_t mask, std::vector<Collider*>& out)
        : probe_(probe), out_(out) {
        m_collisionFilterMask = mask;
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* a, int, int,
                             const btCollisionObjectWrapper* b, int, int) override {
        // Bullet can also report pairs that are close but apart; a positive distance is a gap,
        // while exactly 0 counts as touching.
        if (cp.getDistance() > 0) return 0;
        // The probe may be on either side of the pair, so it is told apart by address.
        const btCollisionObject* other =
            a->getCollisionObject() == probe_ ? b->getCollisionObject() : a->getCollisionObject();
        Collider* collider = ColliderOf(other);
        // One collider can yield several contact points but is listed once.
        if (std::find(out_.begin(), out_.end(), collider) == out_.end()) out_.push_back(collider);
        return 0;
    }

    const btCollisionObject* probe_;
    std::vector<Collider*>& out_;
};

}  // namespace

Transform* RaycastHit::transform() const {
    Collider* c = collider.Get();
    return c ? c->transform() : nullptr;
}

bool Physics::Raycast(Vector3 origin, Vector3 direction, float maxDistance, int32_t layerMask) {
    RaycastHit hit;
    return Raycast(origin, direction, hit, maxDistance, layerMask);
}

// `hit` is written only on success; a rejected ray or a miss leaves the caller's value as it was.
bool Physics::Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance,
                      int32_t layerMask) {
    btVector3 from, to;
    float length = 0;
    if (!RayEnds(origin, direction, maxDistance, from, to, length)) return false;
    PhysicsWorld& w = PhysicsWorld::Instance();
    w.Prepare();
    ClosestHit cb(from, to, layerMask);
    w.world().rayTest(from, to, cb);
    if (!cb.hasHit()) return false;
    hit.point = FromBullet(cb.m_hitPointWorld);
    hit.normal = FromBullet(cb.m_hitNormalWorld.normalized());
    // The fraction refers to the cut length, not to maxDistance: for an infinite ray, 0.001 means
    // 10 units.
    hit.distance = cb.m_closestHitFraction * length;
    hit.collider = ColliderOf(cb.m_collisionObject);
    return true;
}

int Physics::RaycastAll(Vector3 origin, Vector3 direction, std::vector<RaycastHit>& hits, float maxDistance,
                        int32_t layerMask) {
    // Cleared before the arguments are checked, so a rejected query leaves no old hits behind.
    hits.clear();
    btVector3 from, to;
    float length = 0;
    if (!RayEnds(origin, direction, maxDistance, from, to, length)) return 0;
    PhysicsWorld& w = PhysicsWorld::Instance();
    w.Prepare();
    AllHits cb(from, to, length, layerMask, hits);
    w.world().rayTest(from, to, cb);
    // Bullet reports hits in no useful order. Hits at equal distance may come out in either order.
    std::sort(hits.begin(), hits.end(),
              [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
    return static_cast<int>(hits.size());
}

int Physics::OverlapSphere(Vector3 center, float radius, std::vector<Collider*>& colliders,
                           int32_t layerMask) {
    colliders.clear();
    // A radius of 0 is allowed and tests a single point.
    if (!Finite(center) || !std::isfinite(radius) || radius < 0) return 0;
    PhysicsWorld& w = PhysicsWorld::Instance();
    w.Prepare();
    // The probe keeps the values of the previous query, so radius and position must both be set
    // before the test.
    w.probeShape().setUnscaledRadius(radius);
    w.probe().setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBullet(center)));
    SphereContacts cb(&w.probe(), layerMask, colliders);
    w.world().contactTest(&w.probe(), cb);
    return static_cast<int>(colliders.size());
}

void Physics::SyncTransforms() {
    PhysicsWorld::Instance().SyncAll();
}

}  // namespace Engine
