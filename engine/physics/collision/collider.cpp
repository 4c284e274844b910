/*
 * Ties a collider to the physics world: enabling adds it, disabling removes it, and destruction
 * removes it if it ever received a body.
 */
#include "engine/physics/collision/collider.h"

#include "engine/physics/collision/physics_world.h"

namespace Engine {

Collider::Collider() = default;

Collider::~Collider() {
    if (body_) PhysicsWorld::Instance().Remove(*this);
}

void Collider::MarkChanged() {
    PhysicsWorld::Instance().MarkDirty();
}

void Collider::OnEnable() {
    PhysicsWorld::Instance().Add(*this);
}

void Collider::OnDisable() {
    PhysicsWorld::Instance().Remove(*this);
}

}  // namespace Engine
