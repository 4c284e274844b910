#pragma once
// The navigation-mesh file (docs/NAVIGATION.md): tile-cache parameters and the compressed layers of
// every tile, little-endian, ending in a CRC-32. Reading checks every size and value before use, so
// a truncated, corrupted or hostile file is refused with a NavMeshFileError and nothing else.
#include <array>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace Kestrune::Navigation {

inline constexpr std::array<char, 4> kNavMeshMagic = {'K', 'N', 'A', 'V'};
inline constexpr uint32_t kNavMeshVersion = 1;

// Limits a file must keep; the reader refuses anything outside them.
inline constexpr int32_t kMaxTileSize = 255;  // cells per tile side (a layer's side is one byte)
inline constexpr int32_t kMaxTilesPerSide = 4096;
inline constexpr int32_t kMaxLayersPerTile = 32;
inline constexpr int32_t kMaxTileSlots = 1 << 14;  // tilesX * tilesZ * maxLayers (tile bits of a reference)
inline constexpr int32_t kMaxObstacleCount = 4096;
inline constexpr uint64_t kMaxNavMeshFileSize = 256ull << 20;
inline constexpr size_t kFileHeaderSize = 68;
inline constexpr size_t kLayerHeaderSize = 46;

struct NavMeshParams {
    float origin[3] = {0, 0, 0};  // minimum corner of the tile grid
    float cellSize = 0.3f;        // horizontal cell size in metres
    float cellHeight = 0.2f;      // vertical cell size in metres
    int32_t tileSize = 48;        // cells per tile side
    int32_t tilesX = 1;           // tiles along x
    int32_t tilesZ = 1;           // tiles along z
    int32_t maxLayers = 8;        // layers per tile at most
    float walkableHeight = 2.0f;  // metres
    float walkableRadius = 0.5f;
    float walkableClimb = 0.9f;
    float maxSimplificationError = 1.3f;  // cells
    int32_t maxObstacles = 128;
};

// One layer of one tile as Detour's tile cache builds it; `compressed` is the LZ4 block of its
// heights, areas and connections (3 x width x height bytes once decompressed).
struct NavMeshLayer {
    int32_t tx = 0, ty = 0, tlayer = 0;
    float bmin[3] = {0, 0, 0};
    float bmax[3] = {0, 0, 0};
    uint16_t hmin = 0, hmax = 0;
    uint8_t width = 0, height = 0;
    uint8_t minx = 0, maxx = 0, miny = 0, maxy = 0;
    std::vector<uint8_t> compressed;
};

struct NavMeshFile {
    NavMeshParams params;
    std::vector<NavMeshLayer> layers;
};

class NavMeshFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Parses and validates a whole file. Throws NavMeshFileError naming what is wrong.
NavMeshFile ReadNavMeshFile(std::span<const uint8_t> bytes);
// The bytes of a file; refuses (NavMeshFileError) what ReadNavMeshFile would refuse.
std::vector<uint8_t> WriteNavMeshFile(const NavMeshFile& file);

// Derived sizes of the tile cache and the navigation mesh.
int32_t MaxTiles(const NavMeshParams& params);         // tilesX * tilesZ * maxLayers
int32_t MaxPolysPerTile(const NavMeshParams& params);  // what a 32-bit polygon reference leaves

}  // namespace Kestrune::Navigation
