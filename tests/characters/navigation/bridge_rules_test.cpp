/*
 * Checks the rules KesNavigation adds on top of a navigation module, with a fake module in its
 * place. The fake's state is shared with the tests: they set the path, hit and load results it
 * will return, call the static KesNavigation functions, and then look at what was passed on.
 * Covered are the obstacle keys, the handling of returned paths, loading and its failures, and the
 * helper that measures paths.
 */
#include <gtest/gtest.h>

#include "engine/log/log_capture.h"
#include "kestrune/characters/navigation/kes_navigation.h"
#include "kestrune/characters/navigation/navigation_helper.h"
#include "tests/characters/support/fake_navigation_module.h"

namespace Kestrune::Navigation::Tests {
namespace {

using Engine::Vector3;

class BridgeRules : public ::testing::Test {
protected:
    void SetPath(std::initializer_list<Vector3> points, int32_t count = -1) {
        // Clears the points of an earlier call, so that a shorter path is not followed by old
        // values.
        std::fill(module->path.begin(), module->path.end(), 0.0f);
        int i = 0;
        for (Vector3 p : points) {
            // The module's path is a flat list of floats, three per point.
            module->path[i * 3] = p.x, module->path[i * 3 + 1] = p.y, module->path[i * 3 + 2] = p.z;
            ++i;
        }
        // By default the count is the number of points written. A test can also claim more, such
        // as 300 after writing one.
        module->pathCount = count < 0 ? i : count;
    }

    RestoreNativeModule restore;
    Engine::LogCapture log;
    std::shared_ptr<FakeModuleState> module = UseFakeModule();
};

TEST_F(BridgeRules, ObstacleKeysAreSlotsReusedInOrder) {
    EXPECT_EQ(KesNavigation::AddObstacle({0, 0, 0}, {1, 1, 1}, 90), 0);
    EXPECT_EQ(KesNavigation::AddObstacle({0, 0, 0}, {1, 1, 1}, 0), 1);
    // Angles are given in degrees but reach the module in radians.
    EXPECT_EQ(module->obstacleRadians[0], 90 * 0.017453292f);
    EXPECT_FLOAT_EQ(module->obstacleRadians[0], 1.5707964f);
    // The key is the slot number, while the reference is the module's own name for the obstacle.
    // It is read before the removal, which is expected to pass on exactly this value.
    const uint32_t first = KesNavigation::ObstacleReference(0);
    KesNavigation::RemoveObstacle(0);
    EXPECT_EQ(module->removed, std::vector<uint32_t>{first});
    // Slot 0 is free again and is used before slot 2, which has never been taken.
    EXPECT_EQ(KesNavigation::AddObstacle({0, 0, 0}, {1, 1, 1}, 0), 0);
}

TEST_F(BridgeRules, NothingAddedHasItsOwnKey) {
    const int kept = KesNavigation::AddObstacle({0, 0, 0}, {1, 1, 1}, 0);
    ASSERT_EQ(kept, 0);
    // A reference of 0 from the module means that no obstacle was made.
    module->nextRefs = {0};  // the module refuses the next one
    EXPECT_EQ(KesNavigation::AddObstacle({0, 0, 0}, {1, 1, 1}, 0), KesNavigation::kNoObstacle);
    // If a refused obstacle were reported as key 0, this call would remove the one kept in slot 0.
    KesNavigation::RemoveObstacle(KesNavigation::kNoObstacle);
    EXPECT_TRUE(module->removed.empty()) << "removing the key of nothing added leaves slot 0's obstacle";
    EXPECT_NE(KesNavigation::ObstacleReference(0), 0u);
    EXPECT_EQ(KesNavigation::AddObstacle({0, 0, 0}, {1, 1, 1}, 0), 1) << "a refused obstacle takes no slot";

    for (int i = 2; i < KesNavigation::kObstacleSlots; ++i)
        ASSERT_EQ(KesNavigation::AddObstacle({}, {1, 1, 1}, 0), i);
    EXPECT_EQ(KesNavigation::AddObstacle({}, {1, 1, 1}, 0), KesNavigation::kNoObstacle) << "every slot taken";
    // Only kNoObstacle is let through quietly; other keys outside the slots are errors.
    for (int key : {128, -2, 1000})
        EXPECT_THROW(KesNavigation::RemoveObstacle(key), std::out_of_range) << key;
}

TEST_F(BridgeRules, PathsTakeAtMostTheBufferAndReplacePointZero) {
    SetPath({{9, 9, 9}, {1, 0, 0}, {2, 0, 0}});
    // The module's own first point, (9, 9, 9), is replaced by the start that was asked for.
    EXPECT_EQ(KesNavigation::GetPath({5, 5, 5}, {2, 0, 0}),
              (std::vector<Vector3>{{5, 5, 5}, {1, 0, 0}, {2, 0, 0}}));
    SetPath({{9, 9, 9}}, 300);
    EXPECT_EQ(KesNavigation::GetPath({5, 5, 5}, {2, 0, 0}).size(), 256u)
        << "the count is clamped to 256 points";
    SetPath({{9, 9, 9}}, -4);
    EXPECT_EQ(KesNavigation::GetPath({5, 5, 5}, {2, 0, 0}).size(), 1u);
}

TEST_F(BridgeRules, NoPathGivesStartAndTheBlockingPoint) {
    SetPath({{0, 0, 0}, {1, 1, 1}});
    module->isHit = 1;
    // Only x is set, so the blocking point is (3, 0, 0).
    module->raycastPoint[0] = 3;
    EXPECT_EQ(KesNavigation::GetPath({1, 0, 0}, {8, 0, 0}), (std::vector<Vector3>{{1, 0, 0}, {3, 0, 0}}));
    // Without a hit there is no blocking point and the start is given twice, so the result still
    // has two points.
    module->isHit = 0;
    EXPECT_EQ(KesNavigation::GetPath({1, 0, 0}, {8, 0, 0}), (std::vector<Vector3>{{1, 0, 0}, {1, 0, 0}}));
}

TEST_F(BridgeRules, ALoadedMeshStartsWithFreeSlots) {
    KesNavigation::AddObstacle({}, {1, 1, 1}, 0);
    KesNavigation::AddObstacle({}, {1, 1, 1}, 0);
    // After a failed load no mesh is present, and adding an obstacle is refused.
    module->loads = false;
    KesNavigation::Initialize("broken.bin");
    EXPECT_EQ(KesNavigation::AddObstacle({}, {1, 1, 1}, 0), KesNavigation::kNoObstacle);
    module->loads = true;
    KesNavigation::Initialize("other.bin");
    // A successful load empties the slots without asking the module to remove anything.
    EXPECT_EQ(KesNavigation::ObstacleReference(1), 0u);
    EXPECT_EQ(KesNavigation::AddObstacle({}, {1, 1, 1}, 0), 0);
    EXPECT_TRUE(module->removed.empty()) << "the old references are not the new mesh's";
    EXPECT_EQ(module->loadedPaths, (std::vector<std::string>{"fake.bin", "broken.bin", "other.bin"}));
}

TEST_F(BridgeRules, AThrowingLoadIsLoggedThenFails) {
    module->throwOnLoad = true;
    // The exception does not leave Initialize. It is logged first, followed by the failure message
    // with the path.
    KesNavigation::Initialize("x.bin");
    EXPECT_FALSE(KesNavigation::IsLoadNavMeshData());
    const auto entries = log.Entries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].message, "module exploded");
    EXPECT_EQ(entries[1].message, "Load NavMesh : x.bin Fail!!");
    EXPECT_EQ(entries[1].type, Engine::LogType::Error);
    KesNavigation::Update();
    EXPECT_EQ(module->updates, 0) << "no mesh, no tile cache update";
}

TEST_F(BridgeRules, HelperLengthSumsTheSegments) {
    SetPath({{9, 9, 9}, {3, 0, 4}, {3, 0, 10}});
    // From the start to (3, 0, 4) is 5, and from there to (3, 0, 10) is 6. Starting from the
    // module's (9, 9, 9) would give a different length.
    EXPECT_FLOAT_EQ(NavigationHelper::GetPathLength({0, 0, 0}, {3, 0, 10}), 5 + 6);
    // The points returned leave out the start.
    EXPECT_EQ(NavigationHelper::GetPathPoints({0, 0, 0}, {3, 0, 10}),
              (std::vector<Vector3>{{3, 0, 4}, {3, 0, 10}}));
    KesNavigation::Update();
    EXPECT_EQ(module->updates, 1);
}

}  // namespace
}  // namespace Kestrune::Navigation::Tests
