/*
 * Runs DoMove through a table of single steps, each starting at the origin. A case with nodes
 * hands them to the mover first and so tests path following; a case without nodes tests a free
 * step, steered by the answers set in the fake module. After the step the position, the nodes
 * left, the done flag and the number of change notifications are compared.
 */
#include <cmath>
#include <limits>

#include "tests/characters/navigation_mover/mover_fixture.h"

namespace Kestrune::Navigation::Tests {
namespace {

using Engine::Vector3;
constexpr float kNan = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// The defaults describe a free step over the mesh, so a case names only what differs. Designated
// initializers must follow the order of these fields.
struct DoMoveCase {
    const char* name = "";
    std::vector<Vector3> path{};  // nodes still to reach
    int32_t over = 1;           // what the mesh answers for a free step
    bool nearestFollows = true;
    Vector3 nearest{};
    int32_t hit = 0;
    Vector3 hitPoint{};
    Vector3 delta{};
    Vector3 expected{};
    size_t pathLeft = 0;
    bool done = false;
};

// MoverFixture is already a gtest Test, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class DoMove : public MoverFixture, public ::testing::WithParamInterface<DoMoveCase> {};

TEST_P(DoMove, FollowsThePathOrTheMeshOntoTheGround) {
    const DoMoveCase& c = GetParam();
    NavigationMover* mover = Mover({0, 0, 0});
    if (!c.path.empty()) {
        // OnGetPath takes a path whose point 0 is the start and keeps the nodes after it, so a
        // start is put in front.
        std::vector<Vector3> list{Vector3(0, 0, 0)};
        list.insert(list.end(), c.path.begin(), c.path.end());
        mover->OnGetPath(list);
    }
    module->isOverPoly = c.over;
    module->nearestFollowsQuery = c.nearestFollows;
    module->nearest[0] = c.nearest.x, module->nearest[1] = c.nearest.y, module->nearest[2] = c.nearest.z;
    module->isLine = 0;
    module->isHit = c.hit;
    module->raycastPoint[0] = c.hitPoint.x, module->raycastPoint[1] = c.hitPoint.y,
    module->raycastPoint[2] = c.hitPoint.z;
    const int before = changes;
    mover->DoMove(c.delta);
    Near(mover->Position(), c.expected);
    // The mover keeps its own position beside the transform's; both must agree after a step.
    Near(mover->transform()->position(), c.expected);
    EXPECT_EQ(mover->path().size(), c.pathLeft);
    EXPECT_EQ(mover->isMoveToNodeDone, c.done);
    // Cases start at the origin, so an expected origin means no move and no notification, and any
    // other result exactly one.
    EXPECT_EQ(changes - before, c.expected == Vector3(0, 0, 0) ? 0 : 1);
}

// StepsTowardTheNodeHorizontally: the node (3, 0, 4) is 5 away and the delta, without its y of 7,
// is 0.5 long, so the step is 0.5 * (0.6, 0.8) = (0.3, 0.4). The delta gives the length and the
// node the direction. Free steps off the mesh turn toward the nearest point in the same way: at
// 0.8 the step of 0.2 goes along z, while at 1.5 it is refused. NoGroundBelowKeepsTheMeshHeight
// takes only the height 10 from the nearest point; x stays 0.2.
INSTANTIATE_TEST_SUITE_P(
    Table, DoMove,
    ::testing::Values(
        DoMoveCase{.name = "PassesTheNodeAndLandsOnIt",
                   .path = {{1, 0, 0}, {3, 0, 0}},
                   .delta = {2, 0, 0},
                   .expected = {1, 0, 0},
                   .pathLeft = 1},
        DoMoveCase{.name = "ReachesTheLastNode",
                   .path = {{1, 0, 0}},
                   .delta = {1.5f, 0, 0},
                   .expected = {1, 0, 0},
                   .done = true},
        DoMoveCase{.name = "StepsTowardTheNodeHorizontally",
                   .path = {{3, 0, 4}},
                   .delta = {0.5f, 7, 0},
                   .expected = {0.3f, 0, 0.4f},
                   .pathLeft = 1},
        DoMoveCase{.name = "AHighNodeIsReachedByItsHorizontalDistance",
                   .path = {{0.5f, 2, 0}, {5, 0, 0}},
                   .delta = {0, 0, 0.5f},
                   .expected = {0.5f, 0, 0},
                   .pathLeft = 1},
        DoMoveCase{.name = "FreeStepOverTheMesh", .delta = {0.2f, 0, 0.1f}, .expected = {0.2f, 0, 0.1f}},
        DoMoveCase{.name = "FreeStepTooFarFromTheMeshIsRefused",
                   .over = 0,
                   .nearestFollows = false,
                   .nearest = {1.5f, 0, 0},
                   .delta = {0.2f, 0, 0},
                   .expected = {0, 0, 0}},
        DoMoveCase{.name = "FreeStepTowardTheNearMesh",
                   .over = 0,
                   .nearestFollows = false,
                   .nearest = {0, 0, 0.8f},
                   .delta = {0.2f, 0, 0},
                   .expected = {0, 0, 0.2f}},
        DoMoveCase{.name = "OffTheMeshTheStraightLineStops",
                   .over = 0,
                   .nearestFollows = false,
                   .hit = 1,
                   .hitPoint = {0.1f, 0, 0},
                   .delta = {0.5f, 0, 0},
                   .expected = {0.1f, 0, 0}},
        DoMoveCase{.name = "ATinyDeltaDoesNothing", .delta = {1e-6f, 0, 0}, .expected = {0, 0, 0}},
        DoMoveCase{.name = "ANaNDeltaDoesNothing", .delta = {kNan, 0, 0}, .expected = {0, 0, 0}},
        DoMoveCase{.name = "AnInfiniteDeltaDoesNothing",
                   .path = {{1, 0, 0}},
                   .delta = {0, 0, kInf},
                   .expected = {0, 0, 0},
                   .pathLeft = 1},
        DoMoveCase{.name = "NoGroundBelowKeepsTheMeshHeight",
                   .nearestFollows = false,
                   .nearest = {0, 10, 0},
                   .delta = {0.2f, 0, 0},
                   .expected = {0.2f, 10, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace Kestrune::Navigation::Tests
