/*
 * Turns a triangle soup into a tiled navigation mesh and saves it. BuildNavMesh checks settings
 * and geometry, derives the grid, then takes one tile at a time through rasterizing, filtering,
 * eroding, splitting into layers and compressing, and appends the layers to the NavMeshFile it
 * returns. ReadObj can supply the triangles and SaveNavMeshFile stores the result. Failures are
 * thrown as exceptions, so a caller never receives a half-built mesh.
 */
#include "kestrune/characters/navmesh_builder/navmesh_builder.h"

#include <DetourAlloc.h>
#include <DetourCommon.h>
#include <DetourNavMesh.h>
#include <DetourTileCacheBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "kestrune/characters/navmesh_file/lz4_tile_compressor.h"

namespace Kestrune::Navigation {
namespace {

// One deleter for three Recast types: overload resolution picks the matching free function. Held
// in unique_ptr, the objects of a tile are released even when a later step throws.
struct HeightfieldDeleter {
    void operator()(rcHeightfield* h) const { rcFreeHeightField(h); }
    void operator()(rcCompactHeightfield* h) const { rcFreeCompactHeightfield(h); }
    void operator()(rcHeightfieldLayerSet* h) const { rcFreeHeightfieldLayerSet(h); }
};
template <class T>
using Owned = std::unique_ptr<T, HeightfieldDeleter>;

void CheckSettings(const NavMeshBuildSettings& s) {
    auto positive = [](float v, const char* name) {
        // Written as a negated conjunction so that NaN and infinity are refused together with zero
        // and negative values.
        if (!(std::isfinite(v) && v > 0))
            throw NavMeshBuildError(std::string(name) + " must be a positive number");
    };
    positive(s.cellSize, "cell size");
    positive(s.cellHeight, "cell height");
    positive(s.agentHeight, "agent height");
    positive(s.edgeMaxLength, "edge length");
    if (!(std::isfinite(s.agentRadius) && s.agentRadius >= 0))
        throw NavMeshBuildError("agent radius must be >= 0");
    if (!(std::isfinite(s.agentMaxClimb) && s.agentMaxClimb >= 0))
        throw NavMeshBuildError("agent climb must be >= 0");
    if (!(std::isfinite(s.agentMaxSlope) && s.agentMaxSlope >= 0 && s.agentMaxSlope < 90))
        throw NavMeshBuildError("agent slope must be in 0 .. 90 degrees");
    if (!(std::isfinite(s.edgeMaxError) && s.edgeMaxError >= 0))
        throw NavMeshBuildError("edge error must be >= 0");
    if (!(s.regionMinSize >= 0 && s.regionMergeSize >= 0))
        throw NavMeshBuildError("region sizes must be >= 0");
    if (s.tileSize < 8 || s.tileSize > kMaxTileSize)
        throw NavMeshBuildError("tile size must be in 8 .. " + std::to_string(kMaxTileSize) + " cells");
}

// Later code indexes the vertices without further checks and relies on this. A non-empty triangle
// list with all indices in range also proves that there is at least one vertex, which rcCalcBounds
// needs.
void CheckGeometry(const TriangleGeometry& g) {
    if (g.vertices.size() % 3 != 0) throw NavMeshBuildError("vertex coordinates do not come in threes");
    if (g.triangles.empty() || g.triangles.size() % 3 != 0)
        throw NavMeshBuildError("triangle indices are missing or do not come in threes");
    for (float v : g.vertices)
        if (!std::isfinite(v)) throw NavMeshBuildError("a vertex coordinate is not a finite number");
    const int count = static_cast<int>(g.vertices.size() / 3);
    for (int i : g.triangles)
        if (i < 0 || i >= count)
            throw NavMeshBuildError("triangle index " + std::to_string(i) + " outside the " +
                                    std::to_string(count) + " vertices");
}

NavMeshLayer ToLayer(const dtTileCacheLayerHeader& h, const unsigned char* data, int size) {
    NavMeshLayer l;
    l.tx = h.tx;
    l.ty = h.ty;
    l.tlayer = h.tlayer;
    std::memcpy(l.bmin, h.bmin, sizeof l.bmin);
    std::memcpy(l.bmax, h.bmax, sizeof l.bmax);
    l.hmin = h.hmin;
    l.hmax = h.hmax;
    l.width = h.width;
    l.height = h.height;
    l.minx = h.minx;
    l.maxx = h.maxx;
    l.miny = h.miny;
    l.maxy = h.maxy;
    // Detour puts its header, padded to a multiple of four bytes, before the compressed cells. The
    // header's values are already copied into fields, so just the bytes after it are kept.
    const int headerSize = dtAlign4(sizeof(dtTileCacheLayerHeader));
    l.compressed.assign(data + headerSize, data + size);
    return l;
}

}  // namespace

NavMeshFile BuildNavMesh(const TriangleGeometry& geometry, const NavMeshBuildSettings& s) {
    CheckSettings(s);
    CheckGeometry(geometry);
    const float* verts = geometry.vertices.data();
    const int nverts = static_cast<int>(geometry.vertices.size() / 3);
    const int ntris = static_cast<int>(geometry.triangles.size() / 3);

    rcConfig cfg{};
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.agentMaxSlope;
    // Rounding goes against the agent: height and radius up, climb down. The defaults give 2.0 /
    // 0.2 = 10 cells of height, 0.9 / 0.2 = 4.5, so 4 cells of climb, and 0.5 / 0.3 = 1.67, so 2
    // cells of radius.
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / s.cellHeight));
    cfg.walkableClimb = static_cast<int>(std::floor(s.agentMaxClimb / s.cellHeight));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / s.cellSize));
    cfg.maxEdgeLen = static_cast<int>(s.edgeMaxLength / s.cellSize);
    cfg.maxSimplificationError = s.edgeMaxError;
    cfg.minRegionArea = static_cast<int>(s.regionMinSize * s.regionMinSize);
    cfg.mergeRegionArea = static_cast<int>(s.regionMergeSize * s.regionMergeSize);
    cfg.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
    cfg.tileSize = s.tileSize;
    // Each tile is built with a margin, so that erosion and filtering at its edge see the
    // neighbouring geometry and adjacent tiles agree. With the defaults the margin is 2 + 3 = 5
    // cells and the working grid 48 + 10 = 58 cells wide.
    cfg.borderSize = cfg.walkableRadius + 3;
    cfg.width = cfg.tileSize + cfg.borderSize * 2;
    cfg.height = cfg.tileSize + cfg.borderSize * 2;
    rcCalcBounds(verts, nverts, cfg.bmin, cfg.bmax);

    int gridW = 0, gridH = 0;
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &gridW, &gridH);
    // Rounds up so that a partly filled last tile is still built: 100 cells in tiles of 48 give
    // 147 / 48 = 3. Geometry without extent along an axis still gets one tile.
    const int tilesX = std::max(1, (gridW + s.tileSize - 1) / s.tileSize);
    const int tilesZ = std::max(1, (gridH + s.tileSize - 1) / s.tileSize);

    NavMeshFile file;
    NavMeshParams& p = file.params;
    std::memcpy(p.origin, cfg.bmin, sizeof p.origin);
    p.cellSize = s.cellSize;
    p.cellHeight = s.cellHeight;
    p.tileSize = s.tileSize;
    p.tilesX = tilesX;
    p.tilesZ = tilesZ;
    p.maxLayers = s.maxLayers;
    p.walkableHeight = s.agentHeight;
    p.walkableRadius = s.agentRadius;
    p.walkableClimb = s.agentMaxClimb;
    p.maxSimplificationError = s.edgeMaxError;
    p.maxObstacles = s.maxObstacles;
    // A file without layers is acceptable to the reader, so this call judges the parameters alone.
    // The bytes are dropped; what matters is the exception.
    WriteNavMeshFile(file);  // the limits of the file, before the work

    // Triangle bounds on the ground plane, to hand each tile only the triangles that touch it.
    std::vector<float> triBounds(static_cast<size_t>(ntris) * 4);
    // Four values per triangle: smallest x, smallest z, largest x, largest z. Starting from the
    // infinities lets the first corner set all of them.
    for (int t = 0; t < ntris; ++t) {
        float* b = &triBounds[static_cast<size_t>(t) * 4];
        b[0] = b[1] = INFINITY;
        b[2] = b[3] = -INFINITY;
        for (int k = 0; k < 3; ++k) {
            const float* v = &verts[geometry.triangles[static_cast<size_t>(t) * 3 + k] * 3];
            b[0] = std::min(b[0], v[0]);
            b[1] = std::min(b[1], v[2]);
            b[2] = std::max(b[2], v[0]);
            b[3] = std::max(b[3], v[2]);
        }
    }

    rcContext ctx(false);
    Lz4TileCompressor compressor;
    const float tileWorld = s.tileSize * s.cellSize;
    std::vector<int> tris;
    std::vector<unsigned char> areas;
    for (int ty = 0; ty < tilesZ; ++ty) {
        for (int tx = 0; tx < tilesX; ++tx) {
            rcConfig t = cfg;
            // The tile's square is widened by the margin on both sides, while the height range
            // stays that of the whole geometry. With the defaults and an origin of 0, tile 1 spans
            // 14.4 to 28.8 metres and is built from 12.9 to 30.3.
            t.bmin[0] = cfg.bmin[0] + tx * tileWorld - cfg.borderSize * cfg.cs;
            t.bmin[2] = cfg.bmin[2] + ty * tileWorld - cfg.borderSize * cfg.cs;
            t.bmax[0] = cfg.bmin[0] + (tx + 1) * tileWorld + cfg.borderSize * cfg.cs;
            t.bmax[2] = cfg.bmin[2] + (ty + 1) * tileWorld + cfg.borderSize * cfg.cs;
            tris.clear();
            for (int i = 0; i < ntris; ++i) {
                const float* b = &triBounds[static_cast<size_t>(i) * 4];
                // Strict comparisons keep triangles that merely touch the edge. A triangle may go
                // to several tiles, since their margins overlap.
                if (b[2] < t.bmin[0] || b[0] > t.bmax[0] || b[3] < t.bmin[2] || b[1] > t.bmax[2]) continue;
                tris.insert(tris.end(), &geometry.triangles[static_cast<size_t>(i) * 3],
                            &geometry.triangles[static_cast<size_t>(i) * 3] + 3);
            }
            // A tile without triangles simply has no layer in the file.
            if (tris.empty()) continue;
            const int n = static_cast<int>(tris.size() / 3);

            Owned<rcHeightfield> solid(rcAllocHeightfield());
            if (!solid || !rcCreateHeightfield(&ctx, *solid, t.width, t.height, t.bmin, t.bmax, t.cs, t.ch))
                throw NavMeshBuildError("out of memory for the heightfield");
            // The vector is reused between tiles and rcMarkWalkableTriangles sets just the
            // walkable entries, so the marks of the previous tile must be reset to 0 first.
            areas.assign(static_cast<size_t>(n), 0);
            rcMarkWalkableTriangles(&ctx, t.walkableSlopeAngle, verts, nverts, tris.data(), n, areas.data());
            if (!rcRasterizeTriangles(&ctx, verts, nverts, tris.data(), areas.data(), n, *solid,
                                      t.walkableClimb))
                throw NavMeshBuildError("triangles cannot be rasterized");
            // This filter makes spans walkable again when they are a climbable step above walkable
            // ground, while the next two take walkability away. Run after them, it could restore
            // ledges and low passages they had removed.
            rcFilterLowHangingWalkableObstacles(&ctx, t.walkableClimb, *solid);
            rcFilterLedgeSpans(&ctx, t.walkableHeight, t.walkableClimb, *solid);
            rcFilterWalkableLowHeightSpans(&ctx, t.walkableHeight, *solid);

            Owned<rcCompactHeightfield> chf(rcAllocCompactHeightfield());
            if (!chf || !rcBuildCompactHeightfield(&ctx, t.walkableHeight, t.walkableClimb, *solid, *chf))
                throw NavMeshBuildError("the compact heightfield cannot be built");
            // Shrinks the surface by the agent's radius, so that a path can treat the agent as a
            // point and still keep its body clear of walls.
            if (!rcErodeWalkableArea(&ctx, t.walkableRadius, *chf))
                throw NavMeshBuildError("the walkable area cannot be eroded");
            Owned<rcHeightfieldLayerSet> layers(rcAllocHeightfieldLayerSet());
            // Passing the border size cuts the margin off again: 58 cells become 48, the full tile
            // size that the reader demands of a layer.
            if (!layers || !rcBuildHeightfieldLayers(&ctx, *chf, t.borderSize, t.walkableHeight, *layers))
                throw NavMeshBuildError("the heightfield layers cannot be built");
            // Stops the build instead of dropping surfaces; a layer index of maxLayers or more
            // would also be refused by the reader.
            if (layers->nlayers > s.maxLayers)
                throw NavMeshBuildError("tile " + std::to_string(tx) + ", " + std::to_string(ty) + " has " +
                                        std::to_string(layers->nlayers) + " layers, more than " +
                                        std::to_string(s.maxLayers) + " (raise the layers per tile)");
            for (int i = 0; i < layers->nlayers; ++i) {
                const rcHeightfieldLayer& layer = layers->layers[i];
                dtTileCacheLayerHeader h{};
                h.magic = DT_TILECACHE_MAGIC;
                h.version = DT_TILECACHE_VERSION;
                h.tx = tx;
                h.ty = ty;
                // Together with tx and ty this index identifies the layer, and the loops produce
                // each combination once, as the reader's duplicate check requires.
                h.tlayer = i;
                std::memcpy(h.bmin, layer.bmin, sizeof h.bmin);
                std::memcpy(h.bmax, layer.bmax, sizeof h.bmax);
                h.width = static_cast<unsigned char>(layer.width);
                h.height = static_cast<unsigned char>(layer.height);
                h.minx = static_cast<unsigned char>(layer.minx);
                h.maxx = static_cast<unsigned char>(layer.maxx);
                h.miny = static_cast<unsigned char>(layer.miny);
                h.maxy = static_cast<unsigned char>(layer.maxy);
                h.hmin = static_cast<unsigned short>(layer.hmin);
                h.hmax = static_cast<unsigned short>(layer.hmax);
                unsigned char* data = nullptr;
                int size = 0;
                if (dtStatusFailed(dtBuildTileCacheLayer(&compressor, &h, layer.heights, layer.areas,
                                                         layer.cons, &data, &size)))
                    throw NavMeshBuildError("a tile layer cannot be compressed");
                file.layers.push_back(ToLayer(h, data, size));
                // ToLayer has copied the payload. Detour allocated this buffer with its own
                // allocator, so it has to go back through dtFree.
                dtFree(data);
            }
        }
    }
    // Geometry that is too steep, too narrow or too low everywhere ends here, as an error instead
    // of an empty mesh.
    if (file.layers.empty()) throw NavMeshBuildError("the geometry has no walkable surface for the agent");
    return file;
}

TriangleGeometry ReadObj(std::istream& in) {
    TriangleGeometry g;
    std::string line;
    int lineNo = 0;
    // Throws on every call, so the code after a call to it can rely on the tested condition. It
    // captures lineNo by reference and therefore names the line being read.
    auto fail = [&](const std::string& what) {
        throw NavMeshBuildError("OBJ line " + std::to_string(lineNo) + ": " + what);
    };
    while (std::getline(in, line)) {
        ++lineNo;
        std::istringstream ls(line);
        std::string tag;
        if (!(ls >> tag)) continue;
        if (tag == "v") {
            float x, y, z;
            if (!(ls >> x >> y >> z)) fail("a vertex needs three numbers");
            g.vertices.insert(g.vertices.end(), {x, y, z});
        } else if (tag == "f") {
            std::vector<int> face;
            for (std::string item; ls >> item;) {
                long index = 0;
                try {
                    // Keeps the part before the first slash, so "7/2/3" gives 7; without a slash
                    // the whole item is used.
                    index = std::stol(item.substr(0, item.find('/')));
                } catch (const std::exception&) {
                    fail("bad vertex index \"" + item + "\"");
                }
                const long count = static_cast<long>(g.vertices.size() / 3);
                // Positive indices count from 1 and negative ones back from the latest vertex.
                // With 10 vertices read, 1 becomes 0, -1 becomes 9 and -11 becomes -1, which is
                // refused. Vertices must therefore come before the faces that use them.
                const long resolved = index < 0 ? count + index : index - 1;
                if (index == 0 || resolved < 0 || resolved >= count)
                    fail("vertex index " + item + " is out of range");
                face.push_back(static_cast<int>(resolved));
            }
            if (face.size() < 3) fail("a face needs three vertices");
            // Corners 0, 1, 2, 3 give the triangles 0, 1, 2 and 0, 2, 3. The winding is kept,
            // which matters because Recast takes a surface's upward side from it.
            for (size_t k = 1; k + 1 < face.size(); ++k)
                g.triangles.insert(g.triangles.end(), {face[0], face[k], face[k + 1]});
        }
    }
    return g;
}

TriangleGeometry ReadObjFile(const std::filesystem::path& path) {
    std::ifstream in(path);
    if (!in) throw NavMeshBuildError(path.string() + ": cannot be opened");
    return ReadObj(in);
}

void SaveNavMeshFile(const NavMeshFile& file, const std::filesystem::path& path) {
    // Serialized before any file is opened, so a mesh that the format refuses throws without
    // touching the disk.
    const std::vector<uint8_t> bytes = WriteNavMeshFile(file);
    std::filesystem::path part = path;
    // Appends to the full name, as in "a.bin.part", and stays in the same directory, so the rename
    // does not have to cross file systems.
    part += ".part";
    {
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        // The flush belongs to the test: a full disk may show up just when buffered bytes are
        // pushed out.
        if (!out.write(reinterpret_cast<const char*>(bytes.data()),
                       static_cast<std::streamsize>(bytes.size())) ||
            !out.flush()) {
            std::error_code ignored;
            std::filesystem::remove(part, ignored);
            throw NavMeshBuildError(path.string() + ": cannot be written");
        }
    }
    // The block above has closed the stream by now; some systems refuse to rename a file that is
    // still open.
    std::error_code ec;
    std::filesystem::rename(part, path, ec);
    if (ec) {
        std::filesystem::remove(part, ec);
        throw NavMeshBuildError(path.string() + ": cannot be renamed into place");
    }
}

}  // namespace Kestrune::Navigation
