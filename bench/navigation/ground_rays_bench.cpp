// 1,000 downward ground rays per frame through Physics::Raycast beside Bullet's own rayTest on an
// equal collision world in the same process.
#include <benchmark/benchmark.h>
#include <btBulletCollisionCommon.h>

#include <memory>
#include <random>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/physics/collision/box_collider.h"
#include "engine/physics/collision/mesh_collider.h"
#include "engine/physics/collision/physics.h"
#include "engine/physics/collision/register_types.h"
#include "engine/types/type_registry.h"

namespace {

using Engine::Vector3;

// Casts the same 1,000 downward rays through the engine's Physics::Raycast and through a bare
// Bullet world, to show what the engine layer adds. A shared scene holds a wavy terrain, 40 crates
// and the ray origins; the Bullet world takes its terrain from that scene and repeats the crate
// placement with the same random seed. Both benchmarks report a hit rate, which should agree if
// the two worlds really match.
constexpr int kRays = 1000;
constexpr float kSide = 100;  // terrain of 100 x 100 m, two triangles per square metre
// Bit 8, matching layer 8, which the terrain and half of the crates are put on.
constexpr int32_t kWalkable = 1 << 8;

float Height(float x, float z) {
    // Heights stay within 0.5 m of zero.
    return 0.5f * std::sin(x * 0.3f) * std::cos(z * 0.2f);
}

struct Terrain {
    std::vector<Vector3> vertices;
    std::vector<int> triangles;
    Terrain() {
        // One more vertex than cells along a side: 101 x 101 vertices for 100 x 100 cells.
        const int n = static_cast<int>(kSide) + 1;
        for (int z = 0; z < n; ++z)
            for (int x = 0; x < n; ++x) vertices.emplace_back(x, Height(x, z), z);
        for (int z = 0; z + 1 < n; ++z)
            for (int x = 0; x + 1 < n; ++x) {
                // Rows are n vertices apart, so a + n is the neighbour one step along z. For x =
                // 2, z = 1 a is 103 and the cell gives (103, 204, 104) and (104, 204, 205), both
                // wound the same way.
                const int a = z * n + x;
                triangles.insert(triangles.end(), {a, a + n, a + 1, a + 1, a + n, a + n + 1});
            }
    }
};

struct Scene {
    Scene() {
        Engine::RegisterPhysicsTypes(Engine::TypeRegistry::Instance());
        Engine::Scene& s = runtime.scenes().CreateScene("Bench");
        runtime.scenes().AddLoadedScene(s, Engine::LoadSceneMode::Single, true);
        Engine::GameObject* ground = Engine::GameObject::Create("Terrain");
        ground->SetLayer(8);
        ground->AddComponent<Engine::MeshCollider>()->SetGeometry(terrain.vertices, terrain.triangles);
        std::mt19937 rng(3);
        // The margin of 2 m keeps the crates and the rays inside the terrain's edges.
        std::uniform_real_distribution<float> at(2, kSide - 2);
        for (int i = 0; i < 40; ++i) {
            Engine::GameObject* crate = Engine::GameObject::Create("Crate");
            // Odd crates are walkable; even ones go to layer 0, which the ray mask leaves out, so
            // the filter has something to reject.
            crate->SetLayer(i % 2 ? 8 : 0);
            crate->transform()->SetPosition({at(rng), 1, at(rng)});
            crate->AddComponent<Engine::BoxCollider>()->size = {2, 2, 2};
        }
        Engine::Physics::SyncTransforms();
        for (int i = 0; i < kRays; ++i) {
            const float x = at(rng), z = at(rng);
            // Rays start 3 m above the ground, at 2.5 m or higher, which clears the crate tops at
            // 2 m. With a length of 6 they end about 3 m below the surface.
            origins.emplace_back(x, Height(x, z) + 3, z);
        }
    }
    Terrain terrain;
    Engine::Runtime runtime;
    std::vector<Vector3> origins;
};

Scene& TheScene() {
    // Built on first use and shared, so both benchmarks cast from the same origins.
    static Scene scene;
    return scene;
}

void BM_PhysicsRaycastFrame(benchmark::State& state) {
    Scene& s = TheScene();
    Engine::RaycastHit hit;
    int hits = 0;
    for (auto _ : state) {
        Engine::Physics::SyncTransforms();  // the once-per-frame synchronisation
        for (const Vector3& o : s.origins)
            hits += Engine::Physics::Raycast(o, Vector3::down, hit, 6, kWalkable);
    }
    // The share of rays that hit: 1 means that none missed.
    state.counters["hit_rate"] =
        static_cast<double>(hits) / (static_cast<double>(state.iterations()) * kRays);
    state.SetItemsProcessed(state.iterations() * kRays);
}
BENCHMARK(BM_PhysicsRaycastFrame)->Unit(benchmark::kMicrosecond);

// Bullet alone: the same shapes in a collision world of its own, rayTest with the closest hit.
struct BareWorld {
    BareWorld(const Scene& s) {
        for (const Vector3& v : s.terrain.vertices) vertices.emplace_back(v.x, v.y, v.z);
        // Bullet keeps pointers to the vertex and index arrays instead of copying them, so
        // vertices must be filled beforehand and left alone afterwards, and the scene must outlive
        // this world.
        mesh = std::make_unique<btTriangleIndexVertexArray>(
            static_cast<int>(s.terrain.triangles.size() / 3), const_cast<int*>(s.terrain.triangles.data()),
            3 * sizeof(int), static_cast<int>(vertices.size()), &vertices[0][0], sizeof(btVector3));
        shapes.push_back(std::make_unique<btBvhTriangleMeshShape>(mesh.get(), true));
        Add(shapes.back().get(), btVector3(0, 0, 0), kWalkable);
        // The seed, the range and the order of draws (x, then z) repeat those in Scene, which puts
        // the crates in the same places. Changing one side alone would make the comparison uneven.
        std::mt19937 rng(3);
        std::uniform_real_distribution<float> at(2, kSide - 2);
        for (int i = 0; i < 40; ++i) {
            // Bullet takes half extents, so 1 stands for the crate size of 2.
            shapes.push_back(std::make_unique<btBoxShape>(btVector3(1, 1, 1)));
            const float x = at(rng), z = at(rng);
            // Group 1 shares no bit with kWalkable, so rays skip these crates as they skip layer 0
            // in the engine.
            Add(shapes.back().get(), btVector3(x, 1, z), i % 2 ? kWalkable : 1);
        }
    }
    void Add(btCollisionShape* shape, btVector3 at, int group) {
        objects.push_back(std::make_unique<btCollisionObject>());
        objects.back()->setCollisionShape(shape);
        objects.back()->setWorldTransform(btTransform(btQuaternion::getIdentity(), at));
        // The object accepts every group, which leaves the filtering to the ray's own mask.
        world.addCollisionObject(objects.back().get(), group, btBroadphaseProxy::AllFilter);
    }
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btCollisionWorld world{&dispatcher, &broadphase, &config};
    std::vector<btVector3> vertices;
    std::unique_ptr<btTriangleIndexVertexArray> mesh;
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btCollisionObject>> objects;
};

void BM_BulletRayTestFrame(benchmark::State& state) {
    Scene& s = TheScene();
    BareWorld bare(s);
    // Nothing moves here, so the bounds are refreshed once ahead of the timing, whereas the engine
    // loop pays for SyncTransforms in each frame.
    bare.world.updateAabbs();
    int hits = 0;
    for (auto _ : state) {
        for (const Vector3& o : s.origins) {
            const btVector3 from(o.x, o.y, o.z), to(o.x, o.y - 6, o.z);
            // The callback remembers the closest hit so far, so each ray needs a fresh one.
            btCollisionWorld::ClosestRayResultCallback cb(from, to);
            cb.m_collisionFilterMask = kWalkable;
            bare.world.rayTest(from, to, cb);
            hits += cb.hasHit();
        }
    }
    state.counters["hit_rate"] =
        static_cast<double>(hits) / (static_cast<double>(state.iterations()) * kRays);
    state.SetItemsProcessed(state.iterations() * kRays);
}
BENCHMARK(BM_BulletRayTestFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
