#pragma once
// The one collision world of the process (Bullet), holding the enabled colliders. Internal to the
// physics module: the rest of the engine uses Physics and the collider components.
#include <btBulletCollisionCommon.h>

#include <memory>
#include <vector>

#include "engine/math/quaternion.h"
#include "engine/math/vector3.h"
#include "engine/physics/collision/collider.h"

namespace Engine {

// What Bullet keeps of one collider, and the values it was last synchronised with.
struct ColliderBody {
    btCollisionObject object;
    std::unique_ptr<btCollisionShape> shape;
    // Triangle meshes: the scaled copies Bullet reads, and the index view over them.
    std::vector<btVector3> meshVertices;
    std::vector<int> meshIndices;
    std::unique_ptr<btTriangleIndexVertexArray> meshArrays;
    Vector3 position, scale;
    Quaternion rotation;
    Collider::ShapeKey key{};
    int layer = -1;
    bool inWorld = false;
    bool built = false;
};

class PhysicsWorld {
public:
    static PhysicsWorld& Instance();

    void Add(Collider& collider);
    void Remove(Collider& collider);
    // Before a query: synchronises once per frame, and after a change marked by MarkDirty.
    void Prepare();
    void MarkDirty() { dirty_ = true; }
    void SyncAll();

    btCollisionWorld& world() { return world_; }
    btCollisionObject& probe() { return probe_; }  // the sphere of overlap queries
    btSphereShape& probeShape() { return probeShape_; }

private:
    PhysicsWorld();
    void Sync(Collider& collider);

    btDefaultCollisionConfiguration config_;
    btCollisionDispatcher dispatcher_{&config_};
    btDbvtBroadphase broadphase_;
    btCollisionWorld world_{&dispatcher_, &broadphase_, &config_};
    btSphereShape probeShape_{1};
    btCollisionObject probe_;
    std::vector<Collider*> colliders_;
    int syncedFrame_ = -1;
    bool dirty_ = false;
};

}  // namespace Engine
