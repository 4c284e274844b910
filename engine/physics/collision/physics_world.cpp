/*
 * Keeps Bullet's collision world in step with the enabled colliders. Add and Remove maintain the
 * list, Prepare decides before a query whether a pass is due, and Sync compares each collider with
 * the values stored in its ColliderBody and updates only what differs. The body outlives
 * disabling, so a collider enabled again can reuse its shape.
 */
#include "engine/physics/collision/physics_world.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"

namespace Engine {
namespace {

btVector3 ToBullet(Vector3 v) {
    return {v.x, v.y, v.z};
}

// Exact comparison is meant to catch the smallest change. A NaN differs from itself and so counts
// as changed every time.
bool Same(Vector3 a, Vector3 b) {
    return a.x == b.x && a.y == b.y && a.z == b.z;
}
bool Same(Quaternion a, Quaternion b) {
    return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
}

}  // namespace

PhysicsWorld& PhysicsWorld::Instance() {
    static PhysicsWorld world;
    return world;
}

PhysicsWorld::PhysicsWorld() {
    probe_.setCollisionShape(&probeShape_);
}

void PhysicsWorld::Add(Collider& collider) {
    if (!collider.body_) {
        collider.body_ = std::make_unique<ColliderBody>();
        collider.body_->object.setUserPointer(&collider);
    }
    if (std::find(colliders_.begin(), colliders_.end(), &collider) == colliders_.end())
        colliders_.push_back(&collider);
    // Done at once, so that a query later in an already synchronised frame finds the new collider.
    Sync(collider);
}

void PhysicsWorld::Remove(Collider& collider) {
    auto it = std::find(colliders_.begin(), colliders_.end(), &collider);
    if (it != colliders_.end()) colliders_.erase(it);
    ColliderBody* body = collider.body_.get();
    if (body && body->inWorld) {
        world_.removeCollisionObject(&body->object);
        body->inWorld = false;
    }
    if (colliders_.empty()) syncedFrame_ = -1;  // a runtime's end: the next one counts frames anew
}

void PhysicsWorld::Prepare() {
    const Runtime* runtime = Runtime::TryCurrent();
    const int frame = runtime ? Time::frameCount() : -1;
    // A second query in frame 7 stops here unless MarkDirty ran in between. Without a runtime the
    // frame is -1 and every query synchronises.
    if (frame == syncedFrame_ && frame != -1 && !dirty_) return;
    syncedFrame_ = frame;
    SyncAll();
}

// Leaves syncedFrame_ alone, so an explicit call does not spare the frame's first query its own
// pass.
void PhysicsWorld::SyncAll() {
    dirty_ = false;
    for (Collider* c : colliders_) Sync(*c);
}

void PhysicsWorld::Sync(Collider& collider) {
    ColliderBody& body = *collider.body_;
    const Transform* t = collider.transform();
    const Vector3 position = t->position();
    const Quaternion rotation = t->rotation();
    const Vector3 scale = t->lossyScale();
    const int layer = collider.gameObject()->layer();
    const Collider::ShapeKey key = collider.Key();

    // Tests `built` rather than the shape, so a collider whose BuildShape gave null is not
    // retried, and its error not logged again, until its key or scale changes.
    const bool reshape = !body.built || key != body.key || !Same(scale, body.scale);
    if (reshape) {
        // Bullet must let go of the object before its shape is destroyed; it is added again below
        // with new bounds.
        if (body.inWorld) {
            world_.removeCollisionObject(&body.object);
            body.inWorld = false;
        }
        body.object.setCollisionShape(nullptr);
        body.shape.reset();
        body.shape = collider.BuildShape(body, scale);
        body.key = key;
        body.scale = scale;
        body.built = true;
        if (!body.shape) return;
        body.object.setCollisionShape(body.shape.get());
    }
    if (!body.shape) return;

    // A rebuild also renews the pose, since a box's center may change while its object stays
    // still.
    const bool moved = reshape || !Same(position, body.position) || !Same(rotation, body.rotation);
    if (moved) {
        // The offset is scaled, then rotated: center (0, 1, 0) at scale 2, unrotated, on an object
        // at (5, 0, 0) gives (5, 2, 0).
        const Vector3 origin = position + rotation * Vector3::Scale(collider.Offset(), scale);
        btTransform pose(btQuaternion(rotation.x, rotation.y, rotation.z, rotation.w), ToBullet(origin));
        body.object.setWorldTransform(pose);
        body.position = position;
        body.rotation = rotation;
    }
    // One bit per layer: layer 2 gives 4, the bit that DefaultRaycastLayers leaves out.
    const int group = 1 << layer;
    if (!body.inWorld) {
        world_.addCollisionObject(&body.object, group, btBroadphaseProxy::AllFilter);
        body.inWorld = true;
        body.layer = layer;
    } else {
        // Queries pick candidates by their stored bounds, so a moved object would be missed or
        // found at its old place without this.
        if (moved) world_.updateSingleAabb(&body.object);
        if (layer != body.layer) {
            // The filter is read at query time, so changing it in place avoids removing and adding
            // the object.
            body.object.getBroadphaseHandle()->m_collisionFilterGroup = group;
            body.layer = layer;
        }
    }
}

}  // namespace Engine
