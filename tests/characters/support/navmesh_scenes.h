#pragma once
// Triangle geometry for navigation tests, built into navigation-mesh files at test time.
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/math/vector3.h"
#include "kestrune/characters/navmesh_builder/navmesh_builder.h"

namespace Kestrune::Navigation::Tests {

namespace fs = std::filesystem;

// A horizontal rectangle at height y (facing up).
inline void AddQuad(TriangleGeometry& g, float x0, float z0, float x1, float z1, float y) {
    const int base = static_cast<int>(g.vertices.size() / 3);
    g.vertices.insert(g.vertices.end(), {x0, y, z0, x1, y, z0, x1, y, z1, x0, y, z1});
    g.triangles.insert(g.triangles.end(), {base, base + 2, base + 1, base, base + 3, base + 2});
}

// A closed box between two corners.
inline void AddBox(TriangleGeometry& g, Engine::Vector3 lo, Engine::Vector3 hi) {
    const int b = static_cast<int>(g.vertices.size() / 3);
    for (int i = 0; i < 8; ++i)
        g.vertices.insert(g.vertices.end(),
                          {(i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z});
    const int faces[6][4] = {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 4, 5, 1},
                             {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 5, 7, 3}};
    for (const auto& f : faces)
        g.triangles.insert(g.triangles.end(), {b + f[0], b + f[1], b + f[2], b + f[0], b + f[2], b + f[3]});
}

// A 20 x 20 m floor around the origin, cut by a wall along x = 0 from z = -10 to z = 4 (so the
// way from x = -5 to x = 5 goes round it through z > 4), and an island platform at x 20..24
// that no path reaches.
inline TriangleGeometry PlaneWithWall() {
    TriangleGeometry g;
    AddQuad(g, -10, -10, 10, 10, 0);
    AddBox(g, {-0.5f, 0, -10}, {0.5f, 3, 4});
    AddQuad(g, 20, -2, 24, 2, 0);
    return g;
}

// A w x w m floor of many tiles with rows of pillars, for the benchmarks.
inline TriangleGeometry LargeField(float w, float spacing) {
    TriangleGeometry g;
    AddQuad(g, 0, 0, w, w, 0);
    for (float x = spacing; x < w - 1; x += spacing)
        for (float z = spacing; z < w - 1; z += spacing)
            AddBox(g, {x - 0.6f, 0, z - 0.6f}, {x + 0.6f, 2.5f, z + 0.6f});
    return g;
}

inline fs::path TempFolder(const std::string& what) {
    fs::path folder = fs::temp_directory_path() / ("kes-nav-" + what + "-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    return folder;
}

inline NavMeshBuildSettings SmallTiles() {
    NavMeshBuildSettings s;
    s.cellSize = 0.2f;
    s.tileSize = 32;
    return s;
}

}  // namespace Kestrune::Navigation::Tests
