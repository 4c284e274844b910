/*
 * Checks ray casts and sphere overlaps against plane, box and mesh colliders, with expected points
 * worked out by hand from position, scale and size. The tests place colliders with the fixture's
 * helpers, query through the static Physics calls and compare hits, counts and order. Timing
 * matters throughout: moved or resized colliders reach the queries through SyncTransforms or the
 * first query of a new frame, so tests that change a collider either sync or step the runtime.
 * Further tests cover rejected arguments, rejected mesh geometry and colliders read from a scene
 * document.
 */
#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

#include "engine/content/asset_loader.h"
#include "engine/content/scene_document.h"
#include "engine/core/layer_mask.h"
#include "engine/log/log_capture.h"
#include "engine/math/quaternion.h"
#include "tests/physics/collision/physics_fixture.h"

namespace Engine::PhysicsTests {
namespace {

class PhysicsQueries : public PhysicsFixture {};

// Each case holds a function that makes its collider instead of the collider itself, so the shapes
// exist one at a time and a ray can't meet one from another row.
TEST_F(PhysicsQueries, RaysMeetEachShapeAtItsSurface) {
    struct Case {
        const char* name;
        std::function<Collider*()> make;
        Vector3 origin, direction, point, normal;
    } cases[] = {
        {"plane",
         [] {
             return Plane({0, 1, 0});
         },
         {3, 5, 4},
         Vector3::down,
         {3, 1, 4},
         Vector3::up},
        {"turned plane",
         [] {
             PlaneCollider* p = Plane({0, 0, 2});
             // The rotation takes the plane's up axis to -z, so a ray travelling forward from z =
             // -5 meets its front at z = 2.
             p->transform()->SetRotation(Quaternion::Euler(-90, 0, 0));  // faces -z
             Physics::SyncTransforms();
             return p;
         },
         {1, 1, -5},
         Vector3::forward,
         {1, 1, 2},
         Vector3::back},
        {"box top",
         [] {
             return Box({0, 2, 0}, {2, 2, 2});
         },
         {0.5f, 10, 0.5f},
         Vector3::down,
         {0.5f, 3, 0.5f},
         Vector3::up},
        {"box side",
         [] {
             return Box({0, 2, 0}, {2, 2, 2});
         },
         {-10, 2, 0},
         Vector3::right,
         {-1, 2, 0},
         Vector3::left},
        {"scaled, offset box",
         [] {
             // With scale 2 the box spans x from 4 to 6, and its centre offset puts it between y =
             // 0.5 and 1.5. The ray at x = 5.9 would miss an unscaled box, which ends at 5.5.
             BoxCollider* b = Box({5, 0, 0}, Vector3::one);
             b->center = {0, 1, 0};
             b->transform()->SetLocalScale({2, 1, 1});
             Physics::SyncTransforms();
             return b;
         },
         {5.9f, 10, 0},
         Vector3::down,
         {5.9f, 1.5f, 0},
         Vector3::up},
        {"mesh from above",
         [] {
             // Scaling by 2 lifts the local height 0.5 to 1 and widens the half side to 2, so the
             // ray at x = 1.5 hits only if the vertices are scaled.
             MeshCollider* m = Quad({0, 0, 10}, 0.5f);
             m->transform()->SetLocalScale({2, 2, 2});
             Physics::SyncTransforms();
             return m;
         },
         {1.5f, 5, 10},
         Vector3::down,
         {1.5f, 1, 10},
         Vector3::up},
        {"mesh from below",
         [] {
             // The same winding as the case above is hit from the other side, and the expected
             // normal points down: a mesh answers rays from both sides, with the normal turned
             // towards the ray.
             return Quad({0, 0, 10}, 0.5f);
         },
         {0, -5, 10},
         Vector3::up,
         {0, 0.5f, 10},
         Vector3::down},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Collider* collider = c.make();
        RaycastHit hit;
        ASSERT_TRUE(
            Physics::Raycast(c.origin, c.direction * 3, hit));  // the direction's length does not matter
        Near(hit.point, c.point);
        Near(hit.normal, c.normal);
        EXPECT_NEAR(hit.distance, Vector3::Distance(c.origin, c.point), 2e-3f);
        EXPECT_EQ(hit.collider.Get(), collider);
        EXPECT_EQ(hit.transform(), collider->transform());
        // A limit 0.01 short of the measured distance must miss, which shows that the limit is in
        // world units and measured from the origin.
        EXPECT_FALSE(Physics::Raycast(c.origin, c.direction, hit.distance - 0.01f));
        EXPECT_FALSE(Physics::Raycast(c.origin, -c.direction));
        // Removed at once rather than at a later step, because the next case casts its ray in the
        // same frame.
        DestroyImmediate(collider->gameObject());
    }
}

TEST_F(PhysicsQueries, LayersFilterEveryQuery) {
    // The name has to exist before GetMask can turn it into a mask; layer 8 gives the bit 1 << 8,
    // so the mask 1 << 9 used below excludes the box.
    ASSERT_TRUE(LayerMask::SetLayerName(8, "SceneWalkable"));
    Collider* ground = Box({0, 0, 0}, {10, 1, 10}, 8);
    const int32_t walkable = LayerMask::GetMask({"SceneWalkable"});
    std::vector<RaycastHit> hits;
    std::vector<Collider*> touched;
    EXPECT_TRUE(Physics::Raycast({0, 5, 0}, Vector3::down, 10, walkable));
    EXPECT_TRUE(Physics::Raycast({0, 5, 0}, Vector3::down));
    EXPECT_FALSE(Physics::Raycast({0, 5, 0}, Vector3::down, 10, 1 << 9));
    EXPECT_EQ(Physics::RaycastAll({0, 5, 0}, Vector3::down, hits, 10, 1 << 9), 0);
    EXPECT_EQ(Physics::OverlapSphere({0, 0, 0}, 1, touched, 1 << 9), 0);
    EXPECT_EQ(Physics::OverlapSphere({0, 0, 0}, 1, touched, walkable), 1);

    // The box leaves layer 8 here, so the walkable mask stops matching it as well. The sync
    // carries the new layer over to the queries, which have already run in this frame.
    ground->gameObject()->SetLayer(Physics::kIgnoreRaycastLayer);
    Physics::SyncTransforms();
    EXPECT_FALSE(Physics::Raycast({0, 5, 0}, Vector3::down)) << "the default mask leaves out Ignore Raycast";
    EXPECT_TRUE(Physics::Raycast({0, 5, 0}, Vector3::down, 10, Physics::AllLayers));
    EXPECT_FALSE(Physics::Raycast({0, 5, 0}, Vector3::down, 10, walkable));
}

TEST_F(PhysicsQueries, RaycastAllGivesEachColliderOnceNearestFirst) {
    Collider* high = Box({0, 6, 0}, {4, 1, 4});
    Collider* low = Plane({0, 0, 0});
    // One mesh with two floors, at world heights 3 and 4. A downward ray crosses both, yet the
    // collider may appear once in the result, with the floor at 4.
    MeshCollider* floors = MakeObject("Floors", {0, 3, 0})->AddComponent<MeshCollider>();
    floors->SetGeometry(
        {{-1, 0, -1}, {1, 0, -1}, {1, 0, 1}, {-1, 0, 1}, {-1, 1, -1}, {1, 1, -1}, {1, 1, 1}, {-1, 1, 1}},
        {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7});
    std::vector<RaycastHit> hits;
    ASSERT_EQ(Physics::RaycastAll({0.2f, 10, 0.2f}, Vector3::down, hits, 20), 3);
    EXPECT_EQ(hits[0].collider.Get(), high);
    EXPECT_EQ(hits[1].collider.Get(), floors);
    EXPECT_NEAR(hits[1].point.y, 4, 1e-3) << "a mesh's nearest triangle";
    EXPECT_EQ(hits[2].collider.Get(), low);
    EXPECT_NEAR(hits[0].point.y, 6.5f, 2e-3);
    EXPECT_NEAR(hits[2].distance, 10, 1e-3);

    const RaycastHit* storage = hits.data();
    // From y = 10 the box top is 3.5 away, the upper floor 6 and the plane 10, so a limit of 6.5
    // keeps the first two.
    EXPECT_EQ(Physics::RaycastAll({0.2f, 10, 0.2f}, Vector3::down, hits, 6.5f), 2) << "cut by the distance";
    EXPECT_EQ(hits.data(), storage) << "the vector's storage is reused";
    // A query without hits must also empty the vector, or a caller would read the two hits left
    // from the call before.
    EXPECT_EQ(Physics::RaycastAll({50, 10, 50}, Vector3::up, hits), 0);
    EXPECT_TRUE(hits.empty());
}

TEST_F(PhysicsQueries, SphereOverlapFindsTouchedAndContainingColliders) {
    Collider* box = Box({0, 1, 0}, {2, 2, 2});
    Collider* plane = Plane({0, -5, 0});
    Collider* quad = Quad({10, 0, 0});
    // The radii sit close to the surfaces. The box top is at y = 2: a sphere of radius 0.5 at 2.4
    // reaches down to 1.9 and touches, at 2.6 it reaches 2.1 and doesn't. The last sphere spans x
    // from 0.5 to 9.5, which overlaps the box up to 1 and the quad from 9.
    struct Case {
        Vector3 center;
        float radius;
        std::vector<Collider*> expected;
    } cases[] = {
        {{0, 1, 0}, 0.2f, {box}},             // inside the box
        {{0, 2.4f, 0}, 0.5f, {box}},          // touching its top
        {{0, 2.6f, 0}, 0.5f, {}},             // above it
        {{0, -5.2f, 20}, 0.5f, {plane}},      // through the plane
        {{10.5f, 0.3f, 0.5f}, 0.5f, {quad}},  // through the mesh
        {{5, 0, 0}, 4.5f, {box, quad}},
    };
    // Shared by the cases and not cleared between them, so the comparison also fails if
    // OverlapSphere appends to earlier results.
    std::vector<Collider*> found;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.center.x + c.center.y + c.center.z + c.radius);
        Physics::OverlapSphere(c.center, c.radius, found);
        // The overlap promises no order, so both lists are sorted by pointer before the
        // comparison.
        std::sort(found.begin(), found.end());
        std::vector<Collider*> expected = c.expected;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(found, expected);
    }
}

TEST_F(PhysicsQueries, CollidersFollowTheirObjectsAndLeaveWhenDisabled) {
    BoxCollider* box = Box({0, 0, 0}, {2, 2, 2});
    EXPECT_TRUE(Physics::Raycast({0, 5, 0}, Vector3::down));  // the frame's first query synchronises
    box->transform()->SetPosition({20, 0, 0});
    EXPECT_TRUE(Physics::Raycast({0, 5, 0}, Vector3::down)) << "the rest of the frame keeps that pose";
    // Starts a new frame, whose first query picks up the new position.
    runtime.Step();
    EXPECT_FALSE(Physics::Raycast({0, 5, 0}, Vector3::down));
    EXPECT_TRUE(Physics::Raycast({20, 5, 0}, Vector3::down))
        << "picked up before the next frame's first query";
    // The box is centred at y = 0, so a height of 8 puts its top at 4, where the ray must land.
    box->size = {2, 8, 2};
    runtime.Step();
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({20, 5, 0}, Vector3::down, hit));
    EXPECT_NEAR(hit.point.y, 4, 2e-3) << "changed values rebuild the shape";

    // Switching the component or its object off and on has to show in the very next query, with no
    // step or sync in between.
    box->SetEnabled(false);
    EXPECT_FALSE(Physics::Raycast({20, 5, 0}, Vector3::down));
    box->SetEnabled(true);
    EXPECT_TRUE(Physics::Raycast({20, 5, 0}, Vector3::down));
    box->gameObject()->SetActive(false);
    EXPECT_FALSE(Physics::Raycast({20, 5, 0}, Vector3::down));
    box->gameObject()->SetActive(true);
    // The object is switched on again first, so the final miss comes from the destruction and not
    // from the inactive state. The check waits for a step after Destroy, unlike DestroyImmediate
    // in the shape test.
    Destroy(box->gameObject());
    runtime.Step();
    EXPECT_FALSE(Physics::Raycast({20, 5, 0}, Vector3::down));
}

TEST_F(PhysicsQueries, BadArgumentsFindNothing) {
    // A plane under the rays means that a miss below comes from the argument under test; the last
    // lines hit the same plane with usable values.
    Plane({0, 0, 0});
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    RaycastHit hit;
    std::vector<RaycastHit> hits;
    std::vector<Collider*> found;
    EXPECT_FALSE(Physics::Raycast({nan, 5, 0}, Vector3::down, hit));
    EXPECT_FALSE(Physics::Raycast({0, 5, 0}, {0, nan, 0}, hit));
    EXPECT_FALSE(Physics::Raycast({0, 5, 0}, Vector3::zero, hit));
    // Zero, negative and NaN lengths find nothing, while an infinite length, tried further down,
    // is accepted.
    EXPECT_FALSE(Physics::Raycast({0, 5, 0}, Vector3::down, hit, 0));
    EXPECT_FALSE(Physics::Raycast({0, 5, 0}, Vector3::down, hit, -1));
    EXPECT_FALSE(Physics::Raycast({0, 5, 0}, Vector3::down, hit, nan));
    EXPECT_FALSE(Physics::Raycast({0, inf, 0}, Vector3::down, hit));
    EXPECT_EQ(Physics::RaycastAll({0, 5, 0}, Vector3::zero, hits), 0);
    EXPECT_EQ(Physics::OverlapSphere({nan, 0, 0}, 1, found), 0);
    EXPECT_EQ(Physics::OverlapSphere({0, 0, 0}, -1, found), 0);
    EXPECT_TRUE(Physics::Raycast({0, 5, 0}, Vector3::down, hit, inf));
    // The plane lies at y = 0, so the start height equals the distance: the longest ray is
    // somewhere between 9000 and 11000.
    EXPECT_TRUE(Physics::Raycast({0, 9000, 0}, Vector3::down, hit)) << "within the longest ray";
    EXPECT_FALSE(Physics::Raycast({0, 11000, 0}, Vector3::down, hit)) << "beyond it";
}

TEST_F(PhysicsQueries, BadMeshGeometryBuildsNoShapeAndSaysWhy) {
    LogCapture log;
    MeshCollider* mesh = MakeObject("Broken", {0, 0, 0})->AddComponent<MeshCollider>();
    // Three vertices allow the indices 0 to 2, so index 3 is one past the end. The ray below
    // passes through where this triangle would lie if index 2 had been given.
    mesh->SetGeometry({{-1, 0, -1}, {1, 0, -1}, {1, 0, 1}}, {0, 1, 3});
    Physics::SyncTransforms();
    EXPECT_TRUE(log.Contains(LogType::Error,
                             "MeshCollider on \"Broken\": triangle index 3 is outside the 3 vertices"));
    EXPECT_FALSE(Physics::Raycast({0.5f, 5, 0}, Vector3::down));
    mesh->SetGeometry({{-1, 0, -1}, {1, 0, -1}, {1, 0, 1}}, {0, 1});
    Physics::SyncTransforms();
    EXPECT_TRUE(log.Contains(LogType::Error, "2 triangle indices are not a multiple of 3"));
    // Valid geometry after two rejected attempts must build a shape, so an earlier failure doesn't
    // stick to the component. The point (0.5, -0.5) lies inside this triangle.
    mesh->SetGeometry({{-1, 0, -1}, {1, 0, -1}, {1, 0, 1}}, {0, 1, 2});
    Physics::SyncTransforms();
    EXPECT_TRUE(Physics::Raycast({0.5f, 5, -0.5f}, Vector3::down));
}

TEST_F(PhysicsQueries, ScenesCarryColliders) {
    const char* text = R"({"kind": "scene", "name": "Ground", "objects": [
        {"id": 1, "name": "Floor", "layer": 8, "components": [{"type": "Engine.PlaneCollider"}]},
        {"id": 2, "name": "Crate", "transform": {"position": [4, 0, 0]},
         "components": [{"type": "Engine.BoxCollider", "fields": {"center": [0, 1, 0], "size": [2, 2, 2]}}]},
        {"id": 3, "name": "Ramp", "transform": {"position": [-4, 0, 0]},
         "components": [{"type": "Engine.MeshCollider", "fields": {
             "vertices": [[-1, 0, -1], [1, 2, -1], [1, 2, 1], [-1, 0, 1]], "triangles": [0, 1, 2, 0, 2, 3]}}]}]})";
    // The document refers to no assets, so a resolver that finds nothing is enough to build it.
    struct NoAssets final : AssetResolver {
        Engine::Object* FindAsset(std::string_view) const override { return nullptr; }
    } assets;
    Scene& scene = BuildSceneDocument(ParseDocument(text, "Ground.scene", "scene"), "Ground.scene",
                                      runtime.scenes(), -1, assets);
    // Additive loading keeps the fixture's own scene loaded next to this one.
    runtime.scenes().AddLoadedScene(scene, LoadSceneMode::Additive);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 5, 9}, Vector3::down, hit, 10, 1 << 8));
    EXPECT_EQ(hit.collider->gameObject()->name(), "Floor");
    ASSERT_TRUE(Physics::Raycast({4, 5, 0}, Vector3::down, hit));
    EXPECT_EQ(hit.collider->gameObject()->name(), "Crate");
    // The crate's centre offset of 1 plus half its height of 2 gives a top at y = 2, above the
    // floor that the same ray would otherwise reach.
    Near(hit.point, {4, 2, 0});
    ASSERT_TRUE(Physics::Raycast({-4, 5, 0}, Vector3::down, hit));
    EXPECT_EQ(hit.collider->gameObject()->name(), "Ramp");
    // The ramp climbs from y = 0 to y = 2 across its width, so the ray through its middle meets it
    // at 1.
    Near(hit.point, {-4, 1, 0});
}

}  // namespace
}  // namespace Engine::PhysicsTests
