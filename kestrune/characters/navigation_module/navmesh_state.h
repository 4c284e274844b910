#pragma once
// One loaded navigation mesh: the tile cache, the mesh it builds and a query over it.
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>
#include <DetourTileCache.h>

#include <memory>
#include <string>

#include "kestrune/characters/navmesh_file/lz4_tile_compressor.h"
#include "kestrune/characters/navmesh_file/navmesh_file.h"

namespace Kestrune::Navigation {

// Walkable polygons get area 0 and flag 1 (what the query filter includes).
class WalkableMeshProcess final : public dtTileCacheMeshProcess {
public:
    void process(dtNavMeshCreateParams* params, unsigned char* polyAreas, unsigned short* polyFlags) override;
};

class NavMeshState {
public:
    // Search box half extents of the nearest-polygon queries, metres.
    static constexpr float kQueryExtents[3] = {2.0f, 4.0f, 2.0f};
    static constexpr int kMaxSearchNodes = 4096;

    NavMeshState() = default;
    ~NavMeshState();
    NavMeshState(const NavMeshState&) = delete;
    NavMeshState& operator=(const NavMeshState&) = delete;

    // A mesh built from a validated file; throws NavMeshFileError when Detour refuses it.
    static std::unique_ptr<NavMeshState> Build(const NavMeshFile& file);

    dtTileCache& cache() { return *cache_; }
    dtNavMesh& mesh() { return *mesh_; }
    dtNavMeshQuery& query() { return *query_; }
    const dtQueryFilter& filter() const { return filter_; }
    // The side of the tile grid, metres.
    float gridExtent() const { return gridExtent_; }

private:
    Lz4TileCompressor compressor_;
    dtTileCacheAlloc alloc_;
    WalkableMeshProcess process_;
    dtQueryFilter filter_;
    float gridExtent_ = 0;
    dtTileCache* cache_ = nullptr;
    dtNavMesh* mesh_ = nullptr;
    dtNavMeshQuery* query_ = nullptr;
};

// The bytes of a file of at most kMaxNavMeshFileSize; throws NavMeshFileError.
std::vector<uint8_t> ReadFileBytes(const std::string& path);

}  // namespace Kestrune::Navigation
