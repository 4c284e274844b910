/*
 * Exposes physics to scripts: it makes sure the registered types exist, then binds the collider
 * classes, RaycastHit as a value and a static-only Engine.Physics class. C++ default arguments do
 * not carry over to a bound callable, so each shorter overload is a lambda that fills in the
 * missing distance or mask. All and Overlap turn queries that fill a vector into functions that
 * return one.
 */
#include "engine/physics/bindings/physics_bindings.h"

#include <vector>

#include "engine/core/transform.h"
#include "engine/physics/collision/box_collider.h"
#include "engine/physics/collision/mesh_collider.h"
#include "engine/physics/collision/physics.h"
#include "engine/physics/collision/plane_collider.h"
#include "engine/physics/collision/register_types.h"
#include "engine/script/bind.h"
#include "engine/script/class_stack.h"
#include "engine/script/out.h"
#include "engine/script/script_math.h"
#include "engine/types/type_registry.h"

namespace Engine {
namespace {

using Script::Bind;
using Script::Out;
using HitOut = Out<RaycastHit>;

// Tag type of the static-only script class Engine.Physics.
struct PhysicsClass {};

// The order is that of Physics::RaycastAll, nearest first. Each call makes a new vector, so the
// capacity reuse open to C++ callers does not apply.
std::vector<RaycastHit> All(Vector3 origin, Vector3 direction, float maxDistance, int32_t mask) {
    std::vector<RaycastHit> hits;
    Physics::RaycastAll(origin, direction, hits, maxDistance, mask);
    return hits;
}

std::vector<Collider*> Overlap(Vector3 center, float radius, int32_t mask) {
    std::vector<Collider*> colliders;
    Physics::OverlapSphere(center, radius, colliders, mask);
    return colliders;
}

}  // namespace

void RegisterPhysicsScriptBindings(TypeRegistry& r) {
    RegisterPhysicsTypes(r);
    // Vector3 serves as the test for the whole set of script math types.
    if (r.Of<Vector3>() == nullptr) Script::RegisterScriptMathTypes(r);
    r.Register<PhysicsClass>("Engine.Physics");
    // The binding below gives PhysicsClass the StaticOnly holding, so a second call stops here
    // instead of adding every overload again.
    if (r.Get<PhysicsClass>().script.holding != ScriptHolding::None) return;

    Bind<Collider>{r};
    Bind<BoxCollider>{r};
    Bind<PlaneCollider>{r};
    Bind<MeshCollider>{r};
    // Exposes the method as a property; it reads null when the hit's collider reference resolves
    // to null.
    Bind<RaycastHit>(r, ScriptHolding::Value).Ctor<>().Property("transform", [](const RaycastHit& h) {
        return h.transform();
    });

    // Defaults of the shorter ray overloads. The query cuts infinity to kMaxRayLength, so
    // Raycast(o, d) reaches 10000 units and skips layer 2. OverlapSphere without a mask uses
    // AllLayers instead.
    constexpr float inf = Physics::kInfinity;
    constexpr int32_t layers = Physics::DefaultRaycastLayers;
    Bind<PhysicsClass>(r, ScriptHolding::StaticOnly)
        .StaticProperty("DefaultRaycastLayers", [] { return Physics::DefaultRaycastLayers; })
        .StaticProperty("AllLayers", [] { return Physics::AllLayers; })
        .Static("Raycast", [](Vector3 o, Vector3 d) { return Physics::Raycast(o, d, inf, layers); })
        .Static("Raycast",
                [](Vector3 o, Vector3 d, float max) { return Physics::Raycast(o, d, max, layers); })
        .Static("Raycast", [](Vector3 o, Vector3 d, float max,
                              int32_t mask) { return Physics::Raycast(o, d, max, mask); })
        .Static("Raycast", [](Vector3 o, Vector3 d,
                              HitOut& hit) { return Physics::Raycast(o, d, hit.value, inf, layers); })
        .Static("Raycast", [](Vector3 o, Vector3 d, HitOut& hit,
                              float max) { return Physics::Raycast(o, d, hit.value, max, layers); })
        .Static("Raycast", [](Vector3 o, Vector3 d, HitOut& hit, float max,
                              int32_t mask) { return Physics::Raycast(o, d, hit.value, max, mask); })
        .Static("RaycastAll", [](Vector3 o, Vector3 d) { return All(o, d, inf, layers); })
        .Static("RaycastAll", [](Vector3 o, Vector3 d, float max) { return All(o, d, max, layers); })
        .Static("RaycastAll",
                [](Vector3 o, Vector3 d, float max, int32_t mask) { return All(o, d, max, mask); })
        .Static("OverlapSphere",
                [](Vector3 c, float radius) { return Overlap(c, radius, Physics::AllLayers); })
        .Static("OverlapSphere",
                [](Vector3 c, float radius, int32_t mask) { return Overlap(c, radius, mask); })
        .Static("SyncTransforms", [] { Physics::SyncTransforms(); });
}

}  // namespace Engine
