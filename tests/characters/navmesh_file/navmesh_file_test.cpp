/*
 * Covers the path from triangles to a mesh file and back: geometry is read and built, written as
 * bytes and read again. One valid file is built for the suite, and the file tests damage copies of
 * it: cut short, with bytes flipped, or with single fields changed under a matching checksum. The
 * builder tests feed in bad geometry, settings and OBJ text and compare the exact complaints. The
 * last test runs the command line tool and checks its exit codes and which files it leaves.
 */
#include "kestrune/characters/navmesh_file/navmesh_file.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>

#include "kestrune/characters/navmesh_builder/navmesh_builder.h"
#include "kestrune/characters/navmesh_file/crc32.h"
#include "kestrune/characters/navmesh_file/lz4_tile_compressor.h"
#include "tests/characters/support/navmesh_scenes.h"

namespace Kestrune::Navigation::Tests {
namespace {

class NavMeshFileTest : public ::testing::Test {
protected:
    // The bytes are shared by all tests of the suite; each test works on a copy or a shorter view.
    static void SetUpTestSuite() { bytes_ = WriteNavMeshFile(BuildNavMesh(PlaneWithWall(), SmallTiles())); }

    // The file with `change` applied and its checksum made to match again.
    static std::vector<uint8_t> Changed(const std::function<void(std::vector<uint8_t>&)>& change) {
        std::vector<uint8_t> b = bytes_;
        change(b);
        // The last four bytes hold the checksum of everything before them. It is computed after
        // the change, so a change that inserts bytes works as well. Without it the damage would be
        // refused for its checksum and not for the value under test.
        const uint32_t crc = Crc32(std::span<const uint8_t>(b.data(), b.size() - 4));
        std::memcpy(b.data() + b.size() - 4, &crc, 4);
        return b;
    }
    template <class T>
    static void Put(std::vector<uint8_t>& b, size_t offset, T v) {
        // memcpy works at any offset, aligned or not. T decides how many bytes are overwritten, so
        // it must match the field's width.
        std::memcpy(b.data() + offset, &v, sizeof v);
    }
    // Turns the outcome into text. Only NavMeshFileError is caught: any other exception leaves the
    // helper and fails the test.
    static std::string ErrorOf(const std::vector<uint8_t>& b) {
        try {
            ReadNavMeshFile(b);
        } catch (const NavMeshFileError& e) {
            return e.what();
        }
        return "accepted";
    }

    static inline std::vector<uint8_t> bytes_;
    static constexpr size_t kFirstLayer = kFileHeaderSize;  // the first layer's size field
};

TEST_F(NavMeshFileTest, WritesWhatItReads) {
    const NavMeshFile file = ReadNavMeshFile(bytes_);
    EXPECT_EQ(file.params.tileSize, 32);
    // 34 / 6.4 = 5.3, rounded up to 6 so that the mesh is covered to its edge.
    EXPECT_EQ(file.params.tilesX, 6);  // 34 m at 6.4 m per tile
    EXPECT_EQ(file.params.tilesZ, 4);
    EXPECT_FALSE(file.layers.empty());
    // Writing what was read must give the same bytes, so no field may be lost or reordered on the
    // way.
    EXPECT_EQ(WriteNavMeshFile(file), bytes_);
    EXPECT_EQ(std::string(bytes_.begin(), bytes_.begin() + 4), "KNAV");
}

TEST_F(NavMeshFileTest, RefusesEveryTruncation) {
    // The span shows only the first n bytes without copying. n = 0 tests the empty file, and the
    // full length is left out because it is valid.
    for (size_t n = 0; n < bytes_.size(); ++n)
        EXPECT_THROW(ReadNavMeshFile(std::span<const uint8_t>(bytes_.data(), n)), NavMeshFileError) << n;
}

TEST_F(NavMeshFileTest, RefusesEveryCorruptedByte) {
    // Tries every seventh byte.
    for (size_t i = 0; i < bytes_.size(); i += 7) {
        std::vector<uint8_t> b = bytes_;
        // XOR with a non-zero value always changes the byte, so no round tests an undamaged file.
        b[i] ^= 0x5A;
        EXPECT_THROW(ReadNavMeshFile(b), NavMeshFileError) << i;
    }
}

TEST_F(NavMeshFileTest, ChecksEveryValueBeforeUse) {
    // A layer starts with its 4-byte size, then a header of 46 bytes, then the compressed cells.
    // That is why a size of 46 is refused and why the "layer data" case changes the bytes at +46
    // and +47.
    const size_t layer = kFirstLayer + 4;  // the first layer's header
    // Each case spoils one thing and expects its own message, so the other values must stay valid
    // or another check could answer first. For "tile slots" it is the product that is too large:
    // 4096 * 4096 = 16777216. The size 0xFFFFFFF0 is 4294967280, near the top of 32 bits, where
    // adding an offset in 32-bit arithmetic could wrap round to a small number.
    struct Case {
        const char* what;
        std::function<void(std::vector<uint8_t>&)> change;
        const char* message;
    } cases[] = {
        {"version", [](auto& b) { Put<uint32_t>(b, 4, 2); }, "version 2 (this build reads 1)"},
        {"cell size", [](auto& b) { Put<float>(b, 20, 0); }, "cell size 0"},
        {"NaN origin", [](auto& b) { Put<float>(b, 8, NAN); }, "origin"},
        {"tile size", [](auto& b) { Put<int32_t>(b, 28, 256); }, "tile size 256 is outside 1 .. 255"},
        {"tiles", [](auto& b) { Put<int32_t>(b, 32, -1); }, "tiles along x -1"},
        {"tile slots", [](auto& b) { Put<int32_t>(b, 32, 4096), Put<int32_t>(b, 36, 4096); }, "tile slots"},
        {"obstacles", [](auto& b) { Put<int32_t>(b, 60, 0); }, "obstacle count 0"},
        {"layer count", [](auto& b) { Put<uint32_t>(b, 64, 100000); }, "layer count 100000"},
        {"layer size", [](auto& b) { Put<uint32_t>(b, kFirstLayer, 0xFFFFFFF0u); },
         "claims 4294967280 bytes"},
        {"layer size short", [](auto& b) { Put<uint32_t>(b, kFirstLayer, 46); }, "claims 46 bytes"},
        {"layer tile", [](auto& b) { Put<int32_t>(b, layer, 99); }, "layer tile x 99"},
        {"layer index", [](auto& b) { Put<int32_t>(b, layer + 8, -3); }, "layer index -3"},
        {"layer bounds", [](auto& b) { Put<float>(b, layer + 12, INFINITY); }, "layer bounds"},
        {"layer width", [](auto& b) { b[layer + 40] = 200; }, "layer of 200 x 32 cells in tiles of 32"},
        {"usable region", [](auto& b) { b[layer + 43] = 40; }, "usable region leaves the layer"},
        {"layer data", [](auto& b) { b[layer + 46] ^= 0xFF, b[layer + 47] ^= 0xFF; }, "layer"},
        {"trailing bytes", [](auto& b) { b.insert(b.end() - 4, 3, 0); }, "3 unexpected bytes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string error = ErrorOf(Changed(c.change));
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
        // rfind with position 0 matches only at the beginning, so this checks the prefix.
        EXPECT_EQ(error.rfind("navigation mesh file: ", 0), 0u) << error;
    }
}

TEST_F(NavMeshFileTest, RefusesLayersThatPointOutside) {
    NavMeshFile file = ReadNavMeshFile(bytes_);
    // A layer whose first cell claims a neighbour at -x, outside the layer.
    NavMeshLayer& l = file.layers.front();
    const int cells = l.width * l.height;
    // Three planes of one byte per cell: heights, areas and connections. Index 2 * cells is
    // therefore the first cell's connections, where bit 0 stands for -x.
    std::vector<uint8_t> grid(static_cast<size_t>(cells) * 3, 0);
    grid[2 * cells] = 1;
    Lz4TileCompressor c;
    // Sized for the worst case, since the compressed length is known only afterwards; the layer
    // then takes just the bytes used.
    std::vector<uint8_t> packed(static_cast<size_t>(c.maxCompressedSize(cells * 3)));
    int size = 0;
    ASSERT_TRUE(dtStatusSucceed(
        c.compress(grid.data(), cells * 3, packed.data(), static_cast<int>(packed.size()), &size)));
    l.compressed.assign(packed.begin(), packed.begin() + size);
    EXPECT_THROW(
        {
            try {
                WriteNavMeshFile(file);
            } catch (const NavMeshFileError& e) {
                EXPECT_NE(std::string(e.what()).find("connects a cell to one outside the layer"),
                          std::string::npos);
                // Thrown again so that EXPECT_THROW still sees the exception after its text was
                // checked.
                throw;
            }
        },
        NavMeshFileError);
    file.layers.push_back(ReadNavMeshFile(bytes_).layers.front());
    // The broken layer is replaced by the intact copy, which now stands at both ends of the list.
    // The repetition is then the only thing left to refuse.
    file.layers.front() = file.layers.back();
    EXPECT_THROW(WriteNavMeshFile(file), NavMeshFileError) << "a repeated layer";
}

TEST(NavMeshBuilder, RefusesBadGeometryAndSettings) {
    TriangleGeometry plane;
    AddQuad(plane, 0, 0, 10, 10, 0);
    // Catches every standard exception, as some complaints tested here may come from other code
    // than the builder's own checks.
    auto errorOf = [](const TriangleGeometry& g, const NavMeshBuildSettings& s) -> std::string {
        try {
            BuildNavMesh(g, s);
        } catch (const std::exception& e) {
            return e.what();
        }
        return "built";
    };
    NavMeshBuildSettings s;
    EXPECT_EQ(errorOf(plane, s), "built");
    TriangleGeometry bad = plane;
    // The quad has 4 vertices, so the valid indices are 0 to 3.
    bad.triangles.back() = 9;
    EXPECT_EQ(errorOf(bad, s), "triangle index 9 outside the 4 vertices");
    bad = plane;
    // Element 1 is the first vertex's y; coordinates lie in x, y, z order.
    bad.vertices[1] = NAN;
    EXPECT_EQ(errorOf(bad, s), "a vertex coordinate is not a finite number");
    EXPECT_EQ(errorOf(TriangleGeometry{}, s), "triangle indices are missing or do not come in threes");
    TriangleGeometry wall;
    // All three points have z = 0, so the triangle stands upright and offers no surface to walk
    // on.
    wall.vertices = {0, 0, 0, 10, 0, 0, 0, 10, 0};
    wall.triangles = {0, 1, 2};
    EXPECT_EQ(errorOf(wall, s), "the geometry has no walkable surface for the agent");
    s.cellSize = 0;
    EXPECT_EQ(errorOf(plane, s), "cell size must be a positive number");
    // The settings go back to their defaults before each new fault, so that only one value is
    // wrong at a time.
    s = {};
    s.tileSize = 4;
    EXPECT_EQ(errorOf(plane, s), "tile size must be in 8 .. 255 cells");
    s = {};
    s.maxObstacles = 0;
    EXPECT_NE(errorOf(plane, s).find("obstacle count 0"), std::string::npos);
    TriangleGeometry floors;
    // Three floors above each other at heights 0, 3 and 6 give one tile 3 layers, one more than
    // the limit set below.
    for (int i = 0; i < 3; ++i) AddQuad(floors, 0, 0, 10, 10, 3.0f * i);
    s = {};
    s.maxLayers = 2;
    EXPECT_NE(errorOf(floors, s).find("has 3 layers, more than 2"), std::string::npos);
}

TEST(NavMeshBuilder, ReadsObjFaces) {
    std::istringstream obj(
        "# a square\nv 0 0 0\nv 1 0 0\nv 1 0 1\nv 0 0 1\nvn 0 1 0\nf 1//1 2//1 3//1 4//1\nf -4 -3 -2\n");
    const TriangleGeometry g = ReadObj(obj);
    EXPECT_EQ(g.vertices.size(), 12u);
    // The four-cornered face is split from its first corner into 0, 1, 2 and 0, 2, 3. Negative
    // indices count back from the latest vertex: with four read, -4, -3, -2 become 0, 1, 2. The
    // part after the slashes is not used for the triangles.
    EXPECT_EQ(g.triangles, (std::vector<int>{0, 1, 2, 0, 2, 3, 0, 1, 2}));
    // Line numbers count from 1. In the second case index 1 exists, so the message names 2, the
    // first one out of range.
    const std::pair<const char*, const char*> bad[] = {
        {"v 1 2\n", "OBJ line 1: a vertex needs three numbers"},
        {"v 0 0 0\nf 1 2 3\n", "OBJ line 2: vertex index 2 is out of range"},
        {"v 0 0 0\nf 1 x 1\n", "OBJ line 2: bad vertex index \"x\""},
        {"v 0 0 0\nv 0 0 0\nf 1 2\n", "OBJ line 3: a face needs three vertices"},
    };
    for (const auto& [text, message] : bad) {
        std::istringstream in(text);
        try {
            ReadObj(in);
            ADD_FAILURE() << text;
        } catch (const NavMeshBuildError& e) {
            EXPECT_EQ(std::string(e.what()), message);
        }
    }
}

TEST(NavMeshBuilder, ToolWritesWholeFilesOrNothing) {
    const fs::path dir = TempFolder("tool");
    // KES_BINARY_DIR must be set in the environment: a std::string cannot be made from the null
    // that getenv returns otherwise.
    const std::string tool =
        std::string(std::getenv("KES_BINARY_DIR")) + "/tools/navmesh_builder/kes-navmesh-builder";
    // The corner order 1 4 3 2 makes the face point up. The temporary stream is closed at the end
    // of the statement, before the tool reads the file.
    std::ofstream(dir / "floor.obj") << "v -5 0 -5\nv 5 0 -5\nv 5 0 5\nv -5 0 5\nf 1 4 3 2\n";
    std::ofstream(dir / "wall.obj") << "v 0 0 0\nv 5 0 0\nv 0 5 0\nf 1 2 3\n";
    auto run = [&](const std::string& args) {
        // system returns a wait status, from which WEXITSTATUS takes the tool's exit code. Both
        // output streams are discarded, so the codes are all that is compared: 0 for success, 1
        // for a failed build or write, 2 for a bad argument.
        return WEXITSTATUS(std::system((tool + " " + args + " 2>/dev/null >/dev/null").c_str()));
    };
    EXPECT_EQ(run((dir / "floor.obj").string() + " " + (dir / "floor.bin").string() + " --tile-size 16"), 0);
    std::ifstream in(dir / "floor.bin", std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Reading the result back proves that the option reached the build and that the file is
    // complete.
    EXPECT_EQ(ReadNavMeshFile(bytes).params.tileSize, 16);
    EXPECT_EQ(run((dir / "wall.obj").string() + " " + (dir / "wall.bin").string()), 1);
    EXPECT_EQ(run((dir / "floor.obj").string() + " " + (dir / "x.bin").string() + " --tile-size many"), 2);
    EXPECT_EQ(run((dir / "floor.obj").string() + " " + (dir / "no/such/dir/x.bin").string()), 1);
    EXPECT_FALSE(fs::exists(dir / "wall.bin"));
    // A failed build must leave neither the target nor a partial file beside it.
    EXPECT_FALSE(fs::exists(dir / "wall.bin.part"));
    EXPECT_FALSE(fs::exists(dir / "x.bin"));
    fs::remove_all(dir);
}

}  // namespace
}  // namespace Kestrune::Navigation::Tests
