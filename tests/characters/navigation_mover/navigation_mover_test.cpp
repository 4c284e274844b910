/*
 * Follows a NavigationMover through whole moves: Move asks the fake module for a path, DoMove
 * walks it node by node, and the end of the move is announced by the next runtime step. The tests
 * watch what reaches the scripts, how often the done handler runs, and where the character stands
 * after teleports and outside changes. The last one makes the script callbacks throw and checks
 * that both characters still finish.
 */
#include "kestrune/characters/navigation_mover/navigation_mover.h"

#include <limits>

#include "engine/script/lua_ref.h"
#include "engine/script/script_error.h"
#include "tests/characters/navigation_mover/mover_fixture.h"

namespace Kestrune::Navigation::Tests {
namespace {

using Engine::Vector3;

class NavigationMoverTest : public MoverFixture {};

TEST_F(NavigationMoverTest, ThePlayersScriptsHearOfEachNodeWhenItBecomesCurrent) {
    NavigationMover* player = Mover({0, 0, 0}, true);
    NavigationMover* other = Mover({0, 0, 0}, false);
    NextPath({{1, 0, 0}, {1, 0, 2}});
    player->Move({1, 0, 2});
    other->Move({1, 0, 2});
    EXPECT_EQ(player->path(), (std::vector<Vector3>{{1, 0, 0}, {1, 0, 2}}));
    EXPECT_EQ(other->path().size(), 2u);
    // The first node is reported by Move itself, before any step.
    EXPECT_EQ(Sent(), "1,0,0");
    // The step of 1.5 is longer than the 1 to the first node; the mover stops on it, and the
    // second node becomes current.
    player->DoMove({1.5f, 0, 0});
    other->DoMove({1.5f, 0, 0});
    EXPECT_EQ(Sent(), "1,0,0 1,0,2")
        << "the next node when the first is reached; the other character reports nothing";
}

TEST_F(NavigationMoverTest, APathWithoutNodesEndsTheMoveAtOnce) {
    NavigationMover* mover = Mover({0, 0, 0}, true);
    // The module answers with the start alone, so no node is left to walk to or report.
    NextPath({});
    mover->Move({4, 0, 0});
    EXPECT_TRUE(mover->path().empty());
    EXPECT_TRUE(mover->isMoveToNodeDone);
    EXPECT_EQ(Sent(), "");
}

TEST_F(NavigationMoverTest, TwoEndsInOneFrameGiveOneHandlerCall) {
    NavigationMover* mover = Mover({0, 0, 0});
    int done = 0;
    mover->OnMoveToNodeDone = [&] { ++done; };
    NextPath({{1, 0, 0}});
    mover->Move({1, 0, 0});
    mover->DoMove({2, 0, 0});                      // the last node reached
    // Both ends come before the runtime step, and the handler runs in that step, so they merge
    // into one call.
    mover->CallOnPathMoveDoneForPositionSystem();  // and come to rest, in the same frame
    runtime.Step();
    EXPECT_EQ(done, 1);
    // A step without a new end must not repeat the call.
    runtime.Step();
    EXPECT_EQ(done, 1);
    mover->CallOnPathMoveDoneForPositionSystem();
    runtime.Step();
    EXPECT_EQ(done, 2) << "ends in different frames call it each time";
}

TEST_F(NavigationMoverTest, CurrentDirectionDropsAReachedNode) {
    NavigationMover* mover = Mover({0, 0, 0});
    mover->OnGetPath({{0, 0, 0}, {0.03f, 0, 0}, {4, 0, 0}});
    Vector3 d;
    // Starts as true so that the false expected below must have been written by the call.
    bool last = true;
    // The first call only removes the node, 0.03 away, and returns false; the caller gets a
    // direction from the next call.
    EXPECT_FALSE(mover->GetCurrentDirection(d, last)) << "|d|^2 = 0.0009: reached";
    EXPECT_FALSE(last);
    EXPECT_EQ(mover->path().size(), 1u);
    EXPECT_TRUE(mover->GetCurrentDirection(d, last));
    EXPECT_TRUE(last);
    // The direction is the full offset to the node, not a unit vector.
    EXPECT_EQ(d, Vector3(4, 0, 0));
    Vector3 end;
    EXPECT_TRUE(mover->GetLastNode(end));
    EXPECT_EQ(end, Vector3(4, 0, 0));
    mover->Stop();
    EXPECT_FALSE(mover->GetLastNode(end));
    // end still held (4, 0, 0), so a failed call has to reset it.
    EXPECT_EQ(end, Vector3::zero);
}

TEST_F(NavigationMoverTest, TeleportsOntoTheMeshAndTheGround) {
    NavigationMover* mover = Mover({0, 0, 0});
    module->nearestFollowsQuery = false;
    module->isOverPoly = 0;
    mover->Teleport({5, 3, 5});
    // The height stays 3 as well: this target is not lowered to the ground.
    EXPECT_EQ(mover->Position(), Vector3(5, 3, 5)) << "no mesh point: the target unchanged";
    module->nearest[0] = 2, module->nearest[1] = 1, module->nearest[2] = 2;
    mover->Teleport({2.5f, 3, 2.5f});
    // The mesh point has y = 1; the ground below it brings the final height to 0.
    EXPECT_EQ(mover->Position(), Vector3(2, 0, 2)) << "the nearest mesh point, on the ground";
    EXPECT_EQ(mover->hitPosition(), Vector3(2, 0, 2));

    KesNavigation::SetModule(nullptr);  // no mesh: the target counts as lying over it
    // Only the height changes, from 2 to the ground's 0.
    mover->Teleport({7, 2, -1});
    EXPECT_EQ(mover->Position(), Vector3(7, 0, -1));
    const int before = changes;
    mover->SetPosition({7, 0, -1});
    EXPECT_EQ(changes, before) << "the same position again is no change";
    // Non-finite targets are ignored by Teleport and Move: the position stays and no path appears.
    mover->Teleport({std::numeric_limits<float>::quiet_NaN(), 0, 0});
    mover->Move({0, std::numeric_limits<float>::infinity(), 0});
    EXPECT_EQ(mover->Position(), Vector3(7, 0, -1));
    EXPECT_TRUE(mover->path().empty());
}

TEST_F(NavigationMoverTest, FramePicksUpMovesMadeElsewhere) {
    NavigationMover* mover = Mover({1, 0, 1});
    EXPECT_EQ(mover->Position(), Vector3(1, 0, 1));
    // Bypasses the mover, whose own position is compared again once a frame has run.
    mover->transform()->SetPosition({3, 0, 3});
    runtime.Step();
    EXPECT_EQ(mover->Position(), Vector3(3, 0, 3));
}

TEST_F(NavigationMoverTest, ScriptErrorsEndOnlyTheirCall) {
    Lua(R"(Role.SendPlayerMove = function(v) error("send refused") end)");
    NavigationMover* first = Mover({0, 0, 0}, true);
    NavigationMover* second = Mover({0, 0, 0}, true);
    Lua(R"(doneCalls = 0
           failing = function() error("done handler broke") end
           counting = function() doneCalls = doneCalls + 1 end)");
    // The globals must be defined by the script above before they can be fetched as functions.
    Engine::Script::LuaVM& vm = *KesLua::Instance()->vm();
    auto failing = vm.GetFunction("failing").ToStdFunction<void()>();
    auto counting = vm.GetFunction("counting").ToStdFunction<void()>();
    first->OnMoveToNodeDone = failing;
    second->OnMoveToNodeDone = counting;
    NextPath({{1, 0, 0}, {2, 0, 0}});
    // A movement pass over both characters: the first one's script errors stop nothing.
    for (NavigationMover* m : {first, second}) {
        m->Move({2, 0, 0});
        // The first step ends on node 1 and the second on node 2, since 1.5 is longer than the 1
        // between nodes.
        m->DoMove({1.5f, 0, 0});
        m->DoMove({1.5f, 0, 0});
    }
    for (NavigationMover* m : {first, second}) {
        EXPECT_EQ(m->Position(), Vector3(2, 0, 0));
        // The flag stays set until the runtime step, which runs the handlers.
        EXPECT_TRUE(m->isMoveToNodeDone);
    }
    runtime.Step();
    // The second character's handler ran although the first one's threw in the same step.
    EXPECT_EQ(vm.DoString("return doneCalls").at(0).ToString(), "1");
    size_t refused = 0, broke = 0;
    for (const auto& e : log.Entries()) {
        // Adds 1 for each entry that holds both the script's message and a traceback.
        refused += e.message.find("send refused") != std::string::npos &&
                   e.message.find("traceback") != std::string::npos;
        broke += e.message.find("done handler broke") != std::string::npos;
    }
    // Two characters times two reports: one from Move and one when the first node is reached.
    EXPECT_EQ(refused, 4u) << "each report's error is logged with its traceback";
    EXPECT_EQ(broke, 1u);
    // The flag is cleared even though this handler failed.
    EXPECT_FALSE(first->isMoveToNodeDone);
}

}  // namespace
}  // namespace Kestrune::Navigation::Tests
