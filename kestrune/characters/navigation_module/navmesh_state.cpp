/*
 * Turns a parsed navigation file into a Detour tile cache, mesh and query, and reads the raw bytes
 * of such a file. Build creates the three objects, hands the compressed layers to the cache and
 * then lets the cache build the mesh tiles from them, so the layers must be in before the tile
 * loop runs. A step that Detour refuses throws, and the partly built state is freed on the way
 * out.
 */
#include "kestrune/characters/navigation_module/navmesh_state.h"

#include <DetourAlloc.h>
#include <DetourCommon.h>
#include <DetourNavMeshBuilder.h>
#include <DetourTileCacheBuilder.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace Kestrune::Navigation {

void WalkableMeshProcess::process(dtNavMeshCreateParams* params, unsigned char* polyAreas,
                                  unsigned short* polyFlags) {
    for (int i = 0; i < params->polyCount; ++i) {
        if (polyAreas[i] == DT_TILECACHE_WALKABLE_AREA) polyAreas[i] = 0;
        // The query filter accepts a polygon only if it shares a flag with the filter's include
        // mask, so one left at 0 would never be found.
        polyFlags[i] = 1;
    }
}

NavMeshState::~NavMeshState() {
    // The free functions accept null, so a state abandoned halfway through Build is released the
    // same way. The allocator, compressor and process members outlive the cache that points to
    // them, as members are destroyed after this body.
    dtFreeNavMeshQuery(query_);
    dtFreeNavMesh(mesh_);
    dtFreeTileCache(cache_);
}

std::unique_ptr<NavMeshState> NavMeshState::Build(const NavMeshFile& file) {
    const NavMeshParams& p = file.params;
    auto s = std::make_unique<NavMeshState>();
    // The longer side counts: 10 by 6 tiles of 48 cells of 0.3 give 10 * 48 * 0.3 = 144.
    s->gridExtent_ =
        static_cast<float>(std::max(p.tilesX, p.tilesZ)) * static_cast<float>(p.tileSize) * p.cellSize;

    dtTileCacheParams tcp{};
    std::memcpy(tcp.orig, p.origin, sizeof tcp.orig);
    tcp.cs = p.cellSize;
    tcp.ch = p.cellHeight;
    tcp.width = p.tileSize;
    tcp.height = p.tileSize;
    tcp.walkableHeight = p.walkableHeight;
    tcp.walkableRadius = p.walkableRadius;
    tcp.walkableClimb = p.walkableClimb;
    tcp.maxSimplificationError = p.maxSimplificationError;
    tcp.maxTiles = MaxTiles(p);
    tcp.maxObstacles = p.maxObstacles;
    s->cache_ = dtAllocTileCache();
    // The cache keeps these three addresses, so the state must stay where it is in memory while
    // the cache lives.
    if (!s->cache_ || dtStatusFailed(s->cache_->init(&tcp, &s->alloc_, &s->compressor_, &s->process_)))
        throw NavMeshFileError("navigation mesh: the tile cache refuses the file's parameters");

    dtNavMeshParams np{};
    std::memcpy(np.orig, p.origin, sizeof np.orig);
    // The cache takes its tile size in cells, the mesh in world units: 48 cells of 0.3 make 14.4.
    np.tileWidth = p.tileSize * p.cellSize;
    np.tileHeight = p.tileSize * p.cellSize;
    np.maxTiles = MaxTiles(p);
    np.maxPolys = MaxPolysPerTile(p);
    s->mesh_ = dtAllocNavMesh();
    if (!s->mesh_ || dtStatusFailed(s->mesh_->init(&np)))
        throw NavMeshFileError("navigation mesh: the mesh refuses the file's parameters");
    s->query_ = dtAllocNavMeshQuery();
    if (!s->query_ || dtStatusFailed(s->query_->init(s->mesh_, kMaxSearchNodes)))
        throw NavMeshFileError("navigation mesh: the query cannot be made");

    // Detour looks for the compressed data right after the header rounded up to 4 bytes, so the
    // copy below must use the same offset.
    const int headerSize = dtAlign4(sizeof(dtTileCacheLayerHeader));
    for (const NavMeshLayer& l : file.layers) {
        const int size = headerSize + static_cast<int>(l.compressed.size());
        // Must come from dtAlloc, since the cache releases the block with dtFree.
        auto* data = static_cast<unsigned char*>(dtAlloc(size, DT_ALLOC_PERM));
        if (!data) throw NavMeshFileError("navigation mesh: out of memory");
        std::memset(data, 0, headerSize);
        auto* h = reinterpret_cast<dtTileCacheLayerHeader*>(data);
        h->magic = DT_TILECACHE_MAGIC;
        h->version = DT_TILECACHE_VERSION;
        h->tx = l.tx;
        h->ty = l.ty;
        h->tlayer = l.tlayer;
        std::memcpy(h->bmin, l.bmin, sizeof h->bmin);
        std::memcpy(h->bmax, l.bmax, sizeof h->bmax);
        h->hmin = l.hmin;
        h->hmax = l.hmax;
        h->width = l.width;
        h->height = l.height;
        h->minx = l.minx;
        h->maxx = l.maxx;
        h->miny = l.miny;
        h->maxy = l.maxy;
        std::memcpy(data + headerSize, l.compressed.data(), l.compressed.size());
        // With this flag the cache owns the block once the tile is added; after a failure it is
        // still ours and is freed before the throw.
        if (dtStatusFailed(s->cache_->addTile(data, size, DT_COMPRESSEDTILE_FREE_DATA, nullptr))) {
            dtFree(data);
            throw NavMeshFileError("navigation mesh: a layer cannot be added");
        }
    }
    // Builds every layer stored at a grid position; a position without layers counts as success
    // and leaves a hole in the mesh.
    for (int ty = 0; ty < p.tilesZ; ++ty)
        for (int tx = 0; tx < p.tilesX; ++tx)
            if (dtStatusFailed(s->cache_->buildNavMeshTilesAt(tx, ty, s->mesh_)))
                throw NavMeshFileError("navigation mesh: tile " + std::to_string(tx) + ", " +
                                       std::to_string(ty) + " cannot be built");
    return s;
}

std::vector<uint8_t> ReadFileBytes(const std::string& path) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    if (ec) throw NavMeshFileError(ec.message());
    // Checked before the buffer is allocated, so an oversized file costs no memory.
    if (size > kMaxNavMeshFileSize)
        throw NavMeshFileError(std::to_string(size) + " bytes is too large for a navigation mesh");
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    // Fails both when the file did not open and when it holds fewer bytes than the size read
    // above.
    if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size())))
        throw NavMeshFileError("the file cannot be read");
    return bytes;
}

}  // namespace Kestrune::Navigation
