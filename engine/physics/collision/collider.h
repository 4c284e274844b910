#pragma once
// Collider: a static collision shape on a game object, in Bullet's collision world while the
// collider is enabled and its object active. The shape follows the object's position, rotation,
// scale and layer; the world picks up changes (and changed collider values) once per frame, before
// the frame's first query, or at Physics::SyncTransforms.
#include <array>
#include <memory>

#include "engine/core/component.h"
#include "engine/math/vector3.h"

class btCollisionShape;

namespace Engine {

struct ColliderBody;
class PhysicsWorld;

class Collider : public Behaviour {
public:
    // The values the shape is built from; a change rebuilds it at the next synchronisation.
    using ShapeKey = std::array<float, 6>;

    ~Collider() override;

    void OnEnable() override;
    void OnDisable() override;

protected:
    Collider();

    virtual ShapeKey Key() const = 0;
    // The shape for the object's world scale (null when there is none to build).
    virtual std::unique_ptr<btCollisionShape> BuildShape(ColliderBody& body, Vector3 scale) const = 0;
    // Offset of the shape's origin from the object's, in the object's local space.
    virtual Vector3 Offset() const { return Vector3::zero; }
    // Has the next query synchronise the colliders (after a change made through a setter).
    static void MarkChanged();

private:
    friend class PhysicsWorld;
    std::unique_ptr<ColliderBody> body_;
};

}  // namespace Engine
