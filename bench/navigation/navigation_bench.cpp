// KesNavigation.GetPath on a large tiled mesh beside the raw Detour queries in the same process,
// and a navigation-mesh file load beside reading the file. Allocations are counted per query.
#include <benchmark/benchmark.h>

#include <fstream>
#include <random>
#include <vector>

#include "bench/network/alloc_counter.h"
#include "kestrune/characters/navigation/kes_navigation.h"
#include "kestrune/characters/navigation_module/navmesh_state.h"
#include "kestrune/characters/navmesh_builder/navmesh_builder.h"
#include "tests/characters/support/navmesh_scenes.h"

namespace {

using namespace Kestrune::Navigation;
using Engine::Vector3;

// Measures path queries through KesNavigation against raw Detour calls, and loading a mesh file
// against merely reading it. One shared field builds a mesh, saves it and reads it back, then
// gives the same file to the module, so both sides search the same data. It also holds 64 start
// and end pairs that the query loops cycle through. Allocation counts are differences of the
// process-wide counter around a loop, divided by its iterations.
constexpr float kField = 96;  // metres: 10 x 10 tiles of 9.6 m

struct Field {
    Field() {
        NavMeshBuildSettings s;
        s.tileSize = 32;
        file = Tests::TempFolder("bench") / "field.bin";
        // The mesh goes through the file, so the raw state below is built from the same bytes that
        // the module loads.
        SaveNavMeshFile(BuildNavMesh(Tests::LargeField(kField, 8), s), file);
        mesh = ReadNavMeshFile(ReadFileBytes(file.string()));
        state = NavMeshState::Build(mesh);
        std::mt19937 rng(7);
        // One end lies 1 to 10 m from the origin along x and z, the other between 86 and 95 m, so
        // paths cross most of the field.
        std::uniform_real_distribution<float> edge(1, 10), across(kField - 10, kField - 1);
        for (int i = 0; i < 64; ++i) {  // corner to corner, both ways
            Vector3 a(edge(rng), 0, edge(rng)), b(across(rng), 0, across(rng));
            if (i % 2) std::swap(a, b);
            pairs.emplace_back(a, b);
        }
        // The module keeps its mesh outside this object, so GetPath works only after this call.
        KesNavigation::Initialize(file.string());
    }
    ~Field() { std::filesystem::remove_all(file.parent_path()); }

    std::filesystem::path file;
    NavMeshFile mesh;
    std::unique_ptr<NavMeshState> state;
    std::vector<std::pair<Vector3, Vector3>> pairs;
};

Field& TheField() {
    // The first benchmark to ask pays for building the field, before its timed loop; later ones
    // reuse it.
    static Field field;
    return field;
}

// Take before after any warm-up and directly ahead of the timed loop, or setup allocations are
// spread over the queries.
void Allocations(benchmark::State& state, long before) {
    state.counters["allocs_per_query"] =
        static_cast<double>(g_allocations.load() - before) / static_cast<double>(state.iterations());
}

void BM_KesNavigationGetPath(benchmark::State& state) {
    Field& f = TheField();
    if (!KesNavigation::IsLoadNavMeshData()) state.SkipWithError("the module did not load the mesh");
    size_t i = 0, points = 0;
    // Runs each of the 64 pairs once, so that allocations made only on first use are not counted.
    for (int warm = 0; warm < 64; ++warm) KesNavigation::GetPath(f.pairs[warm].first, f.pairs[warm].second);
    const long before = g_allocations.load();
    for (auto _ : state) {
        const auto& [a, b] = f.pairs[i++ % f.pairs.size()];
        points += KesNavigation::GetPath(a, b).size();
    }
    Allocations(state, before);
    // Average number of points per path, which shows that the queries return real paths.
    state.counters["points"] = static_cast<double>(points) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_KesNavigationGetPath);

// What the bridge's path costs at the least: findPath and findStraightPath from known polygons.
void BM_RawDetourFindPathStraightPath(benchmark::State& state) {
    Field& f = TheField();
    dtNavMeshQuery& q = f.state->query();
    struct Query {
        dtPolyRef start, end;
        float sp[3], ep[3];
    };
    std::vector<Query> queries;
    for (const auto& [a, b] : f.pairs) {
        // Zeroed, so a lookup that finds nothing leaves reference 0, which Detour treats as
        // invalid.
        Query qu{};
        const float pa[3] = {a.x, a.y, a.z}, pb[3] = {b.x, b.y, b.z};
        // Yields the polygon and the point on it nearest to the position. Done ahead of the
        // timing, so the loop measures the path queries alone.
        q.findNearestPoly(pa, NavMeshState::kQueryExtents, &f.state->filter(), &qu.start, qu.sp);
        q.findNearestPoly(pb, NavMeshState::kQueryExtents, &f.state->filter(), &qu.end, qu.ep);
        queries.push_back(qu);
    }
    dtPolyRef polys[256];
    // Three floats for each of the 256 points that findStraightPath is allowed to write.
    float straight[768];
    size_t i = 0;
    const long before = g_allocations.load();
    for (auto _ : state) {
        const Query& qu = queries[i++ % queries.size()];
        int n = 0, points = 0;
        q.findPath(qu.start, qu.end, qu.sp, qu.ep, &f.state->filter(), polys, &n, 256);
        // Pulls the corridor of n polygons just found into corner points; the null arguments
        // decline the optional flags and polygon references.
        q.findStraightPath(qu.sp, qu.ep, polys, n, straight, nullptr, nullptr, &points, 256);
        benchmark::DoNotOptimize(points);
    }
    Allocations(state, before);
}
BENCHMARK(BM_RawDetourFindPathStraightPath);

// The same sequence as the module runs: both nearest polygons, then the two path queries.
void BM_RawDetourWithNearestPolygons(benchmark::State& state) {
    Field& f = TheField();
    dtNavMeshQuery& q = f.state->query();
    dtPolyRef polys[256];
    float straight[768];
    size_t i = 0;
    for (auto _ : state) {
        const auto& [a, b] = f.pairs[i++ % f.pairs.size()];
        const float pa[3] = {a.x, a.y, a.z}, pb[3] = {b.x, b.y, b.z};
        dtPolyRef s = 0, e = 0;
        float sp[3], ep[3];
        // Unlike the benchmark above, the lookups are repeated inside the timed loop, so their
        // cost is included.
        q.findNearestPoly(pa, NavMeshState::kQueryExtents, &f.state->filter(), &s, sp);
        q.findNearestPoly(pb, NavMeshState::kQueryExtents, &f.state->filter(), &e, ep);
        int n = 0, points = 0;
        q.findPath(s, e, sp, ep, &f.state->filter(), polys, &n, 256);
        q.findStraightPath(sp, ep, polys, n, straight, nullptr, nullptr, &points, 256);
        benchmark::DoNotOptimize(points);
    }
}
BENCHMARK(BM_RawDetourWithNearestPolygons);

void BM_KesNavigationInitialize(benchmark::State& state) {
    Field& f = TheField();
    // Reloads the same file each time, so the module ends up with the mesh the path benchmark
    // expects, whatever order they run in.
    for (auto _ : state) KesNavigation::Initialize(f.file.string());
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(f.file));
    state.counters["tiles"] = static_cast<double>(f.mesh.layers.size());
}
BENCHMARK(BM_KesNavigationInitialize)->Unit(benchmark::kMicrosecond);

void BM_ReadTheFile(benchmark::State& state) {
    Field& f = TheField();
    for (auto _ : state) {
        std::ifstream in(f.file, std::ios::binary);
        // The extra parentheses around the first iterator keep the line from being parsed as a
        // function declaration.
        std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        benchmark::DoNotOptimize(bytes.data());
    }
}
BENCHMARK(BM_ReadTheFile)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
