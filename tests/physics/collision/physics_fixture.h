/*
 * Builds the small world that the collision tests query: a fresh runtime with one loaded scene,
 * and game objects that carry one collider each. Position and layer are set before the collider is
 * attached, while shape values follow afterwards. Box and Quad therefore end with
 * Physics::SyncTransforms, which hands those later values to the physics side before a test
 * queries them.
 */
#pragma once
// A runtime with a loaded scene and the physics types registered; helpers make collider objects.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/physics/collision/box_collider.h"
#include "engine/physics/collision/mesh_collider.h"
#include "engine/physics/collision/physics.h"
#include "engine/physics/collision/plane_collider.h"
#include "engine/physics/collision/register_types.h"
#include "engine/types/type_registry.h"

namespace Engine::PhysicsTests {

class PhysicsFixture : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterPhysicsTypes(TypeRegistry::Instance());
        Scene& scene = runtime.scenes().CreateScene("Main");
        runtime.scenes().AddLoadedScene(scene, LoadSceneMode::Single, true);
    }

    static GameObject* MakeObject(const char* name, Vector3 position, int layer = 0) {
        GameObject* go = GameObject::Create(name);
        go->transform()->SetPosition(position);
        go->SetLayer(layer);
        return go;
    }
    // Makes no SyncTransforms call, so a test that turns the plane afterwards has to sync for
    // itself.
    static PlaneCollider* Plane(Vector3 position, int layer = 0) {
        return MakeObject("Plane", position, layer)->AddComponent<PlaneCollider>();
    }
    static BoxCollider* Box(Vector3 position, Vector3 size, int layer = 0) {
        BoxCollider* box = MakeObject("Box", position, layer)->AddComponent<BoxCollider>();
        box->size = size;
        Physics::SyncTransforms();
        return box;
    }
    // A square of side 2 at local height y, centred on the object.
    static MeshCollider* Quad(Vector3 position, float y = 0, int layer = 0) {
        MeshCollider* mesh = MakeObject("Quad", position, layer)->AddComponent<MeshCollider>();
        // The two triangles share the diagonal from corner 0 to corner 2, so a ray through the
        // object's centre lands on that shared edge.
        mesh->SetGeometry({{-1, y, -1}, {1, y, -1}, {1, y, 1}, {-1, y, 1}}, {0, 1, 2, 0, 2, 3});
        Physics::SyncTransforms();
        return mesh;
    }
    // The tolerance holds per axis, so a point may be off by up to about 3.5e-3 in total.
    static void Near(Vector3 actual, Vector3 expected, float tolerance = 2e-3f) {
        EXPECT_NEAR(actual.x, expected.x, tolerance);
        EXPECT_NEAR(actual.y, expected.y, tolerance);
        EXPECT_NEAR(actual.z, expected.z, tolerance);
    }

    Runtime runtime;
};

}  // namespace Engine::PhysicsTests
