/*
 * Checks the static KesNavigation calls against a real mesh: a plane with a wall across it, built
 * once for the suite and saved to a temporary folder. Tests that need a mesh call Load first,
 * which reads that file through Initialize. The module is shared static state, so the fixture
 * resets it before and after each test; after a reset no mesh counts as loaded. The later tests
 * cover what queries answer in that state and how a refused file or module leads back to it.
 */
#include "kestrune/characters/navigation/kes_navigation.h"

#include <gtest/gtest.h>

#include <fstream>

#include "engine/log/log_capture.h"
#include "kestrune/characters/navigation/navigation_helper.h"
#include "tests/characters/support/fake_navigation_module.h"
#include "tests/characters/support/navmesh_scenes.h"

namespace Kestrune::Navigation::Tests {
namespace {

using Engine::Vector3;

// The native module with a plane and a wall built at test time.
class KesNavigationTest : public ::testing::Test {
protected:
    // Building the mesh is done once for all tests. They share wall.bin, so nothing may write to
    // it; changed variants go through WriteCopy under other names.
    static void SetUpTestSuite() {
        folder_ = TempFolder("module");
        SaveNavMeshFile(BuildNavMesh(PlaneWithWall(), SmallTiles()), folder_ / "wall.bin");
    }
    static void TearDownTestSuite() { fs::remove_all(folder_); }
    // A mesh left loaded by another test would make FallbacksWithoutAMesh fail at its first check.
    void SetUp() override { KesNavigation::SetModule(nullptr); }
    void TearDown() override {
        KesNavigation::SetModule(nullptr);
        // The captured log is printed just for failing tests, where it often holds the cause.
        if (HasFailure())
            for (const auto& e : log.Entries()) std::fprintf(stderr, "log: %s\n", e.message.c_str());
    }

    static std::string Mesh() { return (folder_ / "wall.bin").string(); }
    static std::vector<uint8_t> MeshBytes() {
        std::ifstream in(folder_ / "wall.bin", std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    static std::string WriteCopy(const char* name, const std::vector<uint8_t>& bytes) {
        // The stream is a temporary, destroyed at the end of this statement, so the file is
        // flushed and closed before its path is returned.
        std::ofstream(folder_ / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        return (folder_ / name).string();
    }
    // Returns void because gtest's ASSERT macros compile only in functions that return nothing.
    static void Load() {
        KesNavigation::Initialize(Mesh());
        ASSERT_TRUE(KesNavigation::IsLoadNavMeshData());
    }
    // Sums the distances between neighbouring points; an empty or one-point path has length 0.
    static float Length(const std::vector<Vector3>& path) {
        float n = 0;
        for (size_t i = 1; i < path.size(); ++i) n += Vector3::Distance(path[i - 1], path[i]);
        return n;
    }

    Engine::LogCapture log;
    static inline fs::path folder_;
};

TEST_F(KesNavigationTest, PathGoesAroundTheWallFromTheCallersStart) {
    Load();
    // The start lies 0.3 above the plane, so a start snapped to the mesh would show in the height
    // check below.
    const Vector3 start(-5, 0.3f, 0), target(5, 0, 0);
    const std::vector<Vector3> path = KesNavigation::GetPath(start, target);
    // Start, at least one corner and the end: a straight path would have two points.
    ASSERT_GE(path.size(), 3u);
    EXPECT_EQ(path[0], start);
    EXPECT_EQ(path[0].y, 0.3f) << "point 0 is the caller's start itself";
    EXPECT_LT(Vector3::Distance(path.back(), target), 0.3f);
    // Tracks the largest z from 0 up, so a path passing on the negative side would leave it at 0.
    float furthest = 0;
    for (const Vector3& p : path) furthest = std::max(furthest, p.z);
    EXPECT_GT(furthest, 4.0f) << "the path turns round the wall's end";
    // Start and target are 10 apart, so any detour is longer than that.
    EXPECT_GT(Length(path), 10.0f);

    bool called = false;
    KesNavigation::GetPath(start, target, [&](const std::vector<Vector3>& list) {
        called = true;
        EXPECT_EQ(list.size(), path.size());
    });
    // The callback has to run before GetPath returns; its captures are locals of this test.
    EXPECT_TRUE(called);
}

TEST_F(KesNavigationTest, UnreachableTargets) {
    Load();
    const Vector3 start(-5, 0, 0);
    // The mesh at x = 22 is not connected to the start's, so the path ends at x < 10.5, at least
    // 11.5 short of the target.
    const std::vector<Vector3> island = KesNavigation::GetPath(start, {22, 0, 0});
    ASSERT_GE(island.size(), 2u);
    EXPECT_GT(Vector3::Distance(island.back(), {22, 0, 0}), 9.0f)
        << "ends on the reachable mesh nearest the island";
    EXPECT_LT(island.back().x, 10.5f);

    const std::vector<Vector3> off = KesNavigation::GetPath(start, {60, 0, 60});
    ASSERT_EQ(off.size(), 2u) << "no polygon near the target: start and where the straight line stops";
    EXPECT_EQ(off[0], start);
}

TEST_F(KesNavigationTest, StraightLinesBlockedAndClear) {
    Load();
    Vector3 hit;
    EXPECT_FALSE(KesNavigation::IsStraightThrough({-5, 0, 0}, {5, 0, 0}, hit));
    EXPECT_NEAR(hit.x, -1.0f, 0.3f) << "stopped by the wall less the agent radius";
    EXPECT_NEAR(hit.z, 0.0f, 1e-3f);
    // At z = 7 the line passes beyond the wall's end.
    EXPECT_TRUE(KesNavigation::IsStraightThrough({-5, 0, 7}, {5, 0, 7}, hit));
    // With a mesh, a clear line writes the start into hit; without one, FallbacksWithoutAMesh
    // expects the target instead.
    EXPECT_EQ(hit, Vector3(-5, 0, 7)) << "the start when nothing blocks";
}

TEST_F(KesNavigationTest, HeightsOnAndOffTheMesh) {
    Load();
    Vector3 closest;
    // The query point is 1 above the mesh: x and z are kept and only the height changes.
    EXPECT_TRUE(KesNavigation::GetHeight({2, 1, 2}, closest));
    EXPECT_NEAR(closest.x, 2, 1e-3);
    EXPECT_NEAR(closest.y, 0, 0.25f);
    EXPECT_NEAR(closest.z, 2, 1e-3);
    EXPECT_FALSE(KesNavigation::GetHeight({0, 0, 0}, closest)) << "inside the wall";
    // The origin is in the middle of the wall, so the nearest edge may be at x = -1 or x = 1; the
    // absolute value accepts both.
    EXPECT_NEAR(std::fabs(closest.x), 1.0f, 0.3f) << "the mesh edge beside it";
    EXPECT_FALSE(KesNavigation::GetHeight({60, 0, 60}, closest));
    // closest still held the wall's edge from the query before, so this also proves that a failed
    // query overwrites it.
    EXPECT_EQ(closest, Vector3(0, 0, 0)) << "nothing near: the zero point";
}

TEST_F(KesNavigationTest, ObstaclesBlockAfterUpdate) {
    Load();
    const Vector3 start(-5, 0, 7), target(5, 0, 7);
    const float open = Length(KesNavigation::GetPath(start, target));
    EXPECT_NEAR(open, 10, 0.2f);
    const int key = KesNavigation::AddObstacle({0, 0, 7}, {1, 2, 3.6f}, 0);  // closes the way round the wall
    EXPECT_EQ(key, 0);
    // Stands away from the tested route; it is here to show that keys count up from 0.
    EXPECT_EQ(KesNavigation::AddObstacle({8, 0, -8}, {0.5f, 1, 0.5f}, 45), 1);
    EXPECT_NEAR(Length(KesNavigation::GetPath(start, target)), open, 0.2f) << "pending until Update";
    KesNavigation::Update();
    const std::vector<Vector3> blocked = KesNavigation::GetPath(start, target);
    // The gap beside the wall was the only way through, so the path now ends short of the target.
    EXPECT_GT(Vector3::Distance(blocked.back(), target), 2.0f);
    KesNavigation::RemoveObstacle(key);
    // The removal is followed by an Update too, before the route is expected to be open again.
    KesNavigation::Update();
    EXPECT_NEAR(Length(KesNavigation::GetPath(start, target)), open, 0.2f);
}

TEST_F(KesNavigationTest, FallbacksWithoutAMesh) {
    ASSERT_FALSE(KesNavigation::IsLoadNavMeshData());
    Vector3 v;
    EXPECT_TRUE(KesNavigation::GetHeight({1, 2, 3}, v));
    EXPECT_EQ(v, Vector3(1, 2, 3));
    EXPECT_TRUE(KesNavigation::IsStraightThrough({1, 2, 3}, {4, 5, 6}, v));
    EXPECT_EQ(v, Vector3(4, 5, 6));
    // Without a mesh the path holds just the target and no start point, unlike a path found on a
    // mesh.
    EXPECT_EQ(KesNavigation::GetPath({0, 0, 0}, {1, 0, 1}), std::vector<Vector3>{Vector3(1, 0, 1)});
    EXPECT_EQ(KesNavigation::GetPath({0, 0, 0}, {2, 0, 2}), std::vector<Vector3>{Vector3(2, 0, 2)})
        << "the second call does not keep the first target";
    EXPECT_EQ(KesNavigation::AddObstacle({0, 0, 0}, {1, 1, 1}, 0), KesNavigation::kNoObstacle);
    KesNavigation::RemoveObstacle(500);  // nothing to remove, no error
    KesNavigation::Update();
    // The straight distance is 5 (3-4-5 triangle), yet the helper reports 0 and no points when no
    // mesh is loaded.
    EXPECT_EQ(NavigationHelper::GetPathLength({0, 0, 0}, {3, 0, 4}), 0.0f);
    EXPECT_TRUE(NavigationHelper::GetPathPoints({0, 0, 0}, {3, 0, 4}).empty());
}

TEST_F(KesNavigationTest, MissingTruncatedAndCorruptedFilesAreRefused) {
    const std::vector<uint8_t> bytes = MeshBytes();
    std::vector<uint8_t> corrupted = bytes;
    // Flips a single bit in the middle and leaves the size as it was, so the damage cannot be
    // noticed by length.
    corrupted[bytes.size() / 2] ^= 0x40;
    const std::string paths[] = {
        (folder_ / "missing.bin").string(),
        WriteCopy("truncated.bin", {bytes.begin(), bytes.begin() + bytes.size() / 3}),
        WriteCopy("corrupted.bin", corrupted), WriteCopy("empty.bin", {})};
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        // A good mesh is loaded before each bad file, so the check below shows that a refused file
        // also drops the mesh in use. Without this the flag would already be false from the round
        // before.
        Load();
        KesNavigation::Initialize(path);
        EXPECT_FALSE(KesNavigation::IsLoadNavMeshData());
        EXPECT_TRUE(log.Contains(Engine::LogType::Error, "Load NavMesh : " + path + " Fail!!"));
        // One point is the fallback's answer; a path on a mesh begins with the start and has more.
        EXPECT_EQ(KesNavigation::GetPath({0, 0, 0}, {3, 0, 3}).size(), 1u) << "queries fall back";
    }
}

TEST_F(KesNavigationTest, AMissingModuleIsAFailedLoad) {
    // The plain name is given here; the error expected below also shows the library file name made
    // from it.
    KesNavigation::SetModule(std::make_unique<NativeNavigationModule>("NoSuchNavigationModule"));
    KesNavigation::Initialize(Mesh());
    EXPECT_FALSE(KesNavigation::IsLoadNavMeshData());
    EXPECT_TRUE(log.Contains(
        Engine::LogType::Error,
        "navigation module NoSuchNavigationModule (libNoSuchNavigationModule.so) cannot be loaded"));
    EXPECT_TRUE(log.Contains(Engine::LogType::Error, "Load NavMesh : " + Mesh() + " Fail!!"));
    const auto entries = log.Entries();
    // Guards the back() call below, which is undefined on an empty list.
    ASSERT_GE(entries.size(), 2u);
    EXPECT_EQ(entries.back().message, "Load NavMesh : " + Mesh() + " Fail!!") << "after the cause";
}

}  // namespace
}  // namespace Kestrune::Navigation::Tests
