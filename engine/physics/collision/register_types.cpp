/*
 * Describes the colliders and RaycastHit to the type registry, with the core types first and the
 * Collider base before the classes derived from it. A box's fields are plain members, so writing
 * them does not call MarkChanged; the key comparison picks the change up at the next
 * synchronisation.
 */
#include "engine/physics/collision/register_types.h"

#include "engine/core/core_types.h"
#include "engine/physics/collision/box_collider.h"
#include "engine/physics/collision/mesh_collider.h"
#include "engine/physics/collision/physics.h"
#include "engine/physics/collision/plane_collider.h"
#include "engine/types/type_registry.h"

namespace Engine {

void RegisterPhysicsTypes(TypeRegistry& registry) {
    RegisterCoreTypes(registry);
    registry.Register<Collider, Behaviour>("Engine.Collider");
    registry.Register<BoxCollider, Collider>("Engine.BoxCollider")
        .Field("center", &BoxCollider::center)
        .Field("size", &BoxCollider::size);
    registry.Register<PlaneCollider, Collider>("Engine.PlaneCollider");
    // The arrays are private; the friend declaration in MeshCollider lets this function name them.
    registry.Register<MeshCollider, Collider>("Engine.MeshCollider")
        .Field("vertices", &MeshCollider::vertices_)
        .Hidden()
        .Field("triangles", &MeshCollider::triangles_)
        .Hidden();
    registry.Register<RaycastHit>("Engine.RaycastHit")
        .Field("point", &RaycastHit::point)
        .Field("normal", &RaycastHit::normal)
        .Field("distance", &RaycastHit::distance)
        .Field("collider", &RaycastHit::collider);
}

}  // namespace Engine
