/*
 * Converts a navigation mesh to and from bytes: magic, version, parameters, layer count,
 * size-prefixed layers and a closing CRC-32. Reading goes from cheap to costly checks, ending with
 * a trial decompression of each layer, and reports the first problem with a byte offset. Writing
 * lays down the same fields and passes the result through the reader before returning it. The
 * field order lives in both functions, so they must change together.
 */
#include "kestrune/characters/navmesh_file/navmesh_file.h"

#include <lz4.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <set>
#include <tuple>

#include "kestrune/characters/navmesh_file/crc32.h"

namespace Kestrune::Navigation {
namespace {

static_assert(std::endian::native == std::endian::little, "the file is read by copying little-endian values");

[[noreturn]] void Fail(const std::string& what, size_t offset) {
    throw NavMeshFileError("navigation mesh file: " + what + " (byte " + std::to_string(offset) + ")");
}

// Bounds-checked little-endian reads.
class Reader {
public:
    explicit Reader(std::span<const uint8_t> bytes) : bytes_(bytes) {}

    template <class T>
    T Get(const char* what) {
        // offset_ never passes the end, so this subtraction cannot wrap, whereas adding a huge
        // length to offset_ could. The same holds in Take.
        if (bytes_.size() - offset_ < sizeof(T)) Fail(std::string("truncated at ") + what, offset_);
        T v;
        // Copied instead of cast, because a value may start at an address that is not aligned for
        // T.
        std::memcpy(&v, bytes_.data() + offset_, sizeof(T));
        offset_ += sizeof(T);
        return v;
    }
    // Returns a view into the caller's buffer, valid as long as that buffer lives.
    std::span<const uint8_t> Take(size_t n, const char* what) {
        if (bytes_.size() - offset_ < n) Fail(std::string("truncated at ") + what, offset_);
        auto s = bytes_.subspan(offset_, n);
        offset_ += n;
        return s;
    }
    size_t offset() const { return offset_; }
    size_t left() const { return bytes_.size() - offset_; }

private:
    std::span<const uint8_t> bytes_;
    size_t offset_ = 0;
};

class Writer {
public:
    // The argument's type decides how many bytes are written, which is why sizes are cast to
    // uint32_t before they come here.
    template <class T>
    void Put(T v) {
        const auto* p = reinterpret_cast<const uint8_t*>(&v);
        bytes.insert(bytes.end(), p, p + sizeof(T));
    }
    std::vector<uint8_t> bytes;
};

bool FiniteIn(float v, float lo, float hi) {
    return std::isfinite(v) && v >= lo && v <= hi;
}

void CheckFloat(float v, float lo, float hi, const char* name, size_t offset) {
    if (!FiniteIn(v, lo, hi))
        Fail(std::string(name) + " " + std::to_string(v) + " is outside " + std::to_string(lo) + " .. " +
                 std::to_string(hi),
             offset);
}

void CheckInt(int64_t v, int64_t lo, int64_t hi, const char* name, size_t offset) {
    if (v < lo || v > hi)
        Fail(std::string(name) + " " + std::to_string(v) + " is outside " + std::to_string(lo) + " .. " +
                 std::to_string(hi),
             offset);
}

void CheckParams(const NavMeshParams& p, size_t offset) {
    for (float o : p.origin) CheckFloat(o, -1e7f, 1e7f, "origin", offset);
    CheckFloat(p.cellSize, 0.001f, 100, "cell size", offset);
    CheckFloat(p.cellHeight, 0.001f, 100, "cell height", offset);
    CheckInt(p.tileSize, 1, kMaxTileSize, "tile size", offset);
    CheckInt(p.tilesX, 1, kMaxTilesPerSide, "tiles along x", offset);
    CheckInt(p.tilesZ, 1, kMaxTilesPerSide, "tiles along z", offset);
    CheckInt(p.maxLayers, 1, kMaxLayersPerTile, "layers per tile", offset);
    // Sides that are each within limits can still have a huge product. It is formed in 64 bits and
    // bounded here, before MaxTiles multiplies the same values in 32.
    CheckInt(int64_t{p.tilesX} * p.tilesZ * p.maxLayers, 1, kMaxTileSlots, "tile slots", offset);
    CheckFloat(p.walkableHeight, 0, 1000, "walkable height", offset);
    CheckFloat(p.walkableRadius, 0, 1000, "walkable radius", offset);
    CheckFloat(p.walkableClimb, 0, 1000, "walkable climb", offset);
    CheckFloat(p.maxSimplificationError, 0, 1000, "simplification error", offset);
    CheckInt(p.maxObstacles, 1, kMaxObstacleCount, "obstacle count", offset);
}

// Connection bits of a cell name its neighbours -x, +z, +x, -z; none may point out of the layer.
bool ConnectionsInside(const uint8_t* cons, int w, int h) {
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Just the low four bits are neighbours within the layer; the upper ones are not
            // examined. In a layer 48 cells wide, bit 4 on the cell at x = 47 would lead to x = 48
            // and is refused.
            const uint8_t c = cons[x + y * w] & 0xF;
            if ((x == 0 && (c & 1)) || (y == h - 1 && (c & 2)) || (x == w - 1 && (c & 4)) ||
                (y == 0 && (c & 8)))
                return false;
        }
    return true;
}

// Checks one layer against the parameters, which must have been checked already. grid is scratch
// space that the caller passes in again for each layer to save allocations.
void CheckLayer(const NavMeshLayer& l, const NavMeshParams& p, std::vector<uint8_t>& grid, size_t offset) {
    CheckInt(l.tx, 0, p.tilesX - 1, "layer tile x", offset);
    CheckInt(l.ty, 0, p.tilesZ - 1, "layer tile z", offset);
    CheckInt(l.tlayer, 0, p.maxLayers - 1, "layer index", offset);
    for (int i = 0; i < 3; ++i) {
        CheckFloat(l.bmin[i], -1e7f, 1e7f, "layer bounds", offset);
        // The lower limit is the matching minimum, so inverted bounds fail as well.
        CheckFloat(l.bmax[i], l.bmin[i], 1e7f, "layer bounds", offset);
    }
    if (l.hmin > l.hmax) Fail("layer height range is inverted", offset);
    if (l.width != p.tileSize || l.height != p.tileSize)
        Fail("layer of " + std::to_string(l.width) + " x " + std::to_string(l.height) +
                 " cells in tiles of " + std::to_string(p.tileSize),
             offset);
    // The maxima are inclusive cell indices, so in a layer 48 wide the largest allowed is 47.
    if (l.minx > l.maxx || l.maxx >= l.width || l.miny > l.maxy || l.maxy >= l.height)
        Fail("layer's usable region leaves the layer", offset);
    const int cells = int{l.width} * l.height;
    // Three bytes per cell, stored as planes: heights, areas, connections. A layer of 48 x 48 has
    // 2304 cells and unpacks to 6912 bytes.
    grid.resize(static_cast<size_t>(cells) * 3);
    // A block longer than LZ4's worst case for this grid cannot be genuine. The bound also keeps
    // the size within int for the cast below.
    if (l.compressed.empty() || l.compressed.size() > static_cast<size_t>(LZ4_compressBound(cells * 3)))
        Fail("layer data of " + std::to_string(l.compressed.size()) + " bytes", offset);
    const int n = LZ4_decompress_safe(reinterpret_cast<const char*>(l.compressed.data()),
                                      reinterpret_cast<char*>(grid.data()),
                                      static_cast<int>(l.compressed.size()), static_cast<int>(grid.size()));
    // A shorter result would leave bytes of the previous layer in the reused grid.
    if (n != cells * 3)
        Fail("layer data does not decompress to " + std::to_string(cells * 3) + " bytes", offset);
    if (!ConnectionsInside(grid.data() + 2 * cells, l.width, l.height))
        Fail("layer connects a cell to one outside the layer", offset);
}

}  // namespace

int32_t MaxTiles(const NavMeshParams& params) {
    return params.tilesX * params.tilesZ * params.maxLayers;
}

int32_t MaxPolysPerTile(const NavMeshParams& params) {
    // Rounds the tile count up to a power of two and takes its exponent: 300 becomes 512, so 9
    // bits. Of the 22 bits shared by tiles and polygons 13 remain, giving 8192 polygons. With 8
    // tiles, 19 would remain, and the cap of 16 gives 65536.
    const int tileBits = std::bit_width(std::bit_ceil(static_cast<uint32_t>(MaxTiles(params)))) - 1;
    return 1 << std::min(22 - tileBits, 16);
}

NavMeshFile ReadNavMeshFile(std::span<const uint8_t> bytes) {
    if (bytes.size() > kMaxNavMeshFileSize) Fail("file of " + std::to_string(bytes.size()) + " bytes", 0);
    // Ensures that the header and the checksum are present, so the magic comparison stays in range
    // and the subtraction for body cannot wrap.
    if (bytes.size() < kFileHeaderSize + 4)
        Fail("file of " + std::to_string(bytes.size()) + " bytes is truncated", 0);
    if (!std::equal(kNavMeshMagic.begin(), kNavMeshMagic.end(), bytes.begin()))
        Fail("not a navigation mesh", 0);
    const size_t body = bytes.size() - 4;
    uint32_t stored;
    std::memcpy(&stored, bytes.data() + body, 4);
    // The reader is given everything but the checksum, so no layer can run into it.
    Reader r(bytes.first(body));
    r.Take(4, "magic");
    const uint32_t version = r.Get<uint32_t>("version");
    // Tested before the checksum, so a file of another version is reported as such and not as
    // corrupted.
    if (version != kNavMeshVersion)
        Fail("version " + std::to_string(version) + " (this build reads " + std::to_string(kNavMeshVersion) +
                 ")",
             4);
    if (Crc32(bytes.first(body)) != stored) Fail("checksum mismatch: the file is corrupted", body);

    NavMeshFile file;
    NavMeshParams& p = file.params;
    for (float& o : p.origin) o = r.Get<float>("origin");
    p.cellSize = r.Get<float>("cell size");
    p.cellHeight = r.Get<float>("cell height");
    p.tileSize = r.Get<int32_t>("tile size");
    p.tilesX = r.Get<int32_t>("tiles along x");
    p.tilesZ = r.Get<int32_t>("tiles along z");
    p.maxLayers = r.Get<int32_t>("layers per tile");
    p.walkableHeight = r.Get<float>("walkable height");
    p.walkableRadius = r.Get<float>("walkable radius");
    p.walkableClimb = r.Get<float>("walkable climb");
    p.maxSimplificationError = r.Get<float>("simplification error");
    p.maxObstacles = r.Get<int32_t>("obstacle count");
    const uint32_t layerCount = r.Get<uint32_t>("layer count");
    // The parameters start at byte 8, after four bytes of magic and four of version.
    CheckParams(p, 8);
    // The count is the header's last field. Limiting it to the available slots also keeps the
    // reserve below from following an arbitrary number.
    CheckInt(layerCount, 0, MaxTiles(p), "layer count", kFileHeaderSize - 4);

    std::set<std::tuple<int32_t, int32_t, int32_t>> seen;
    std::vector<uint8_t> grid;
    file.layers.reserve(layerCount);
    for (uint32_t i = 0; i < layerCount; ++i) {
        const size_t at = r.offset();
        const uint32_t size = r.Get<uint32_t>("layer size");
        // The size covers the layer's header and data but not the size field itself. A size equal
        // to the header would mean no data, and is refused too.
        if (size <= kLayerHeaderSize || size > r.left())
            Fail("layer " + std::to_string(i) + " claims " + std::to_string(size) + " bytes", at);
        NavMeshLayer& l = file.layers.emplace_back();
        l.tx = r.Get<int32_t>("layer");
        l.ty = r.Get<int32_t>("layer");
        l.tlayer = r.Get<int32_t>("layer");
        for (float& v : l.bmin) v = r.Get<float>("layer");
        for (float& v : l.bmax) v = r.Get<float>("layer");
        l.hmin = r.Get<uint16_t>("layer");
        l.hmax = r.Get<uint16_t>("layer");
        l.width = r.Get<uint8_t>("layer");
        l.height = r.Get<uint8_t>("layer");
        l.minx = r.Get<uint8_t>("layer");
        l.maxx = r.Get<uint8_t>("layer");
        l.miny = r.Get<uint8_t>("layer");
        l.maxy = r.Get<uint8_t>("layer");
        const auto data = r.Take(size - kLayerHeaderSize, "layer data");
        l.compressed.assign(data.begin(), data.end());
        CheckLayer(l, p, grid, at);
        if (!seen.emplace(l.tx, l.ty, l.tlayer).second)
            Fail("layer " + std::to_string(i) + " is repeated", at);
    }
    // The layers must fill the body exactly; leftover bytes mean that the count and the contents
    // disagree.
    if (r.left() != 0) Fail(std::to_string(r.left()) + " unexpected bytes after the layers", r.offset());
    return file;
}

std::vector<uint8_t> WriteNavMeshFile(const NavMeshFile& file) {
    const NavMeshParams& p = file.params;
    Writer w;
    w.bytes.insert(w.bytes.end(), kNavMeshMagic.begin(), kNavMeshMagic.end());
    w.Put(kNavMeshVersion);
    for (float o : p.origin) w.Put(o);
    w.Put(p.cellSize);
    w.Put(p.cellHeight);
    w.Put(p.tileSize);
    w.Put(p.tilesX);
    w.Put(p.tilesZ);
    w.Put(p.maxLayers);
    w.Put(p.walkableHeight);
    w.Put(p.walkableRadius);
    w.Put(p.walkableClimb);
    w.Put(p.maxSimplificationError);
    w.Put(p.maxObstacles);
    w.Put(static_cast<uint32_t>(file.layers.size()));
    for (const NavMeshLayer& l : file.layers) {
        // Must match what follows, since the reader subtracts kLayerHeaderSize to find the length
        // of the data.
        w.Put(static_cast<uint32_t>(kLayerHeaderSize + l.compressed.size()));
        w.Put(l.tx);
        w.Put(l.ty);
        w.Put(l.tlayer);
        for (float v : l.bmin) w.Put(v);
        for (float v : l.bmax) w.Put(v);
        w.Put(l.hmin);
        w.Put(l.hmax);
        for (uint8_t v : {l.width, l.height, l.minx, l.maxx, l.miny, l.maxy}) w.Put(v);
        w.bytes.insert(w.bytes.end(), l.compressed.begin(), l.compressed.end());
    }
    // The argument is evaluated before Put appends, so the checksum covers all bytes so far and
    // not itself.
    w.Put(Crc32(w.bytes));
    ReadNavMeshFile(w.bytes);  // never write what the reader refuses
    // The explicit move is needed because a member of a local object is not moved implicitly on
    // return.
    return std::move(w.bytes);
}

}  // namespace Kestrune::Navigation
