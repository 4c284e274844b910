#pragma once
// Builds navigation-mesh files from triangle geometry with Recast: every tile's heightfield layers,
// compressed for the tile cache (the walkable surface for an agent of the given size).
#include <filesystem>
#include <istream>
#include <stdexcept>
#include <vector>

#include "kestrune/characters/navmesh_file/navmesh_file.h"

namespace Kestrune::Navigation {

struct NavMeshBuildSettings {
    float cellSize = 0.3f;        // metres
    float cellHeight = 0.2f;      // metres
    float agentHeight = 2.0f;     // metres
    float agentRadius = 0.5f;     // metres
    float agentMaxClimb = 0.9f;   // metres
    float agentMaxSlope = 45.0f;  // degrees
    float regionMinSize = 8;      // cells (side of the smallest region kept)
    float regionMergeSize = 20;   // cells
    float edgeMaxLength = 12;     // metres
    float edgeMaxError = 1.3f;    // cells
    int tileSize = 48;            // cells per tile side
    int maxLayers = 8;            // layers per tile
    int maxObstacles = 128;
};

// Vertices as x, y, z triples; triangles as three 0-based vertex indices each.
struct TriangleGeometry {
    std::vector<float> vertices;
    std::vector<int> triangles;
};

class NavMeshBuildError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Throws NavMeshBuildError for bad geometry or settings (and NavMeshFileError for limits of the file).
NavMeshFile BuildNavMesh(const TriangleGeometry& geometry, const NavMeshBuildSettings& settings);

// Wavefront OBJ: "v x y z" and "f a b c ..." lines (polygons as fans; "a/t/n" and negative indices
// allowed); other lines are ignored. Throws NavMeshBuildError naming the line.
TriangleGeometry ReadObj(std::istream& in);
TriangleGeometry ReadObjFile(const std::filesystem::path& path);

// Writes the file beside `path` and renames it into place, so no partial file is left behind.
void SaveNavMeshFile(const NavMeshFile& file, const std::filesystem::path& path);

}  // namespace Kestrune::Navigation
