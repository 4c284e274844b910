/*
 * Checks that collision requests handed to the manager are answered through their callbacks with
 * the right hits in the right order. A test schedules a request, steps the runtime until the
 * callback has filled a Delivery, and then compares the role IDs and the count. Large random sets
 * are also run through the parallel and sequential routines directly, whose flags must agree with
 * each other and with what the manager delivers. The last test covers the pool of result arrays by
 * itself.
 */
#include "kestrune/characters/collision/collision_manager.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <random>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/log/log_capture.h"

namespace Kestrune::CollisionDetection {
namespace {

using Engine::Vector3;

struct Delivery {
    std::vector<CollisionResult> array;
    // -1 means the callback has not run yet, which keeps a missing answer apart from an answer
    // with zero hits.
    int count = -1;
};

struct CollisionManagerFixture : ::testing::Test {
    CollisionManagerFixture() {
        Engine::Scene& scene = runtime.scenes().CreateScene("S", 1);
        runtime.scenes().AddLoadedScene(scene, Engine::LoadSceneMode::Single);
        manager = Engine::GameObject::Create("CollisionManager", &scene)->AddComponent<CollisionManager>();
    }
    // Steps frames until `done` holds, for at most 30 seconds of real time.
    bool StepUntil(const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!done() && std::chrono::steady_clock::now() < deadline) runtime.Step();
        // Asks once more after the loop, so running out of time gives false unless the condition
        // holds by then.
        return done();
    }
    // Keeps a reference to d, so the Delivery must live until the request is answered. The results
    // are copied because a span owns nothing and the tests read them after the callback has
    // returned.
    CollisionCallback Into(Delivery& d) {
        return [&d](std::span<const CollisionResult> array, int count) {
            d.array.assign(array.begin(), array.end());
            d.count = count;
        };
    }

    // Declared before the runtime and so destroyed after it; messages logged while the runtime
    // shuts down still find the capture in place.
    Engine::LogCapture log;
    Engine::Runtime runtime;
    CollisionManager* manager = nullptr;
    CollisionAttacker attacker;  // at the origin facing +z
};

TEST_F(CollisionManagerFixture, HitsComeInTargetOrderBeforeEmptyPadding) {
    std::vector<Vector3> targets;
    std::vector<ColliderInfo> infos;
    for (int i = 0; i < 20; ++i) {
        const bool hit = i % 3 == 0;  // 0, 3, ..., 18: seven hits
        // With radius 0.5 and a ring from 0 to 3, a target 2 away has its edge at about 1.5 and is
        // hit, while one 10 away has it at about 9.5 and is missed.
        targets.push_back(Vector3(hit ? 2.0f : 10.0f, 0, static_cast<float>(i) * 0.01f));
        infos.emplace_back(static_cast<uint8_t>(1 + i % 2), 1000 + i, 2.0f, 2.0f, 0.5f);
    }
    Delivery d;
    manager->ScheduleCircleJob(infos, CollisionParam(0, 3), attacker, targets, Into(d));
    ASSERT_TRUE(StepUntil([&] { return d.count >= 0; }));
    ASSERT_EQ(d.count, 7);
    // The array may be longer than the number of hits; entries from index d.count on are padding
    // and must be zero.
    ASSERT_GE(d.array.size(), 7u);
    for (int k = 0; k < 7; ++k) {
        // Hits keep the order of the targets: k = 2 is target 6, with ID 1006 and kind 1.
        EXPECT_EQ(d.array[k].roleID, 1000 + 3 * k);
        EXPECT_EQ(d.array[k].roleKind, 1 + (3 * k) % 2);
    }
    for (size_t k = 7; k < d.array.size(); ++k) {
        EXPECT_EQ(d.array[k].roleID, 0);
        EXPECT_EQ(d.array[k].roleKind, 0);
    }
    EXPECT_EQ(manager->pendingCount(), 0);
}

TEST_F(CollisionManagerFixture, NoTargetsStillAnswers) {
    Delivery d;
    manager->ScheduleSectorJob({}, CollisionParam(5, 90), attacker, {}, Into(d));
    ASSERT_TRUE(StepUntil([&] { return d.count >= 0; }));
    EXPECT_EQ(d.count, 0);
    EXPECT_TRUE(d.array.empty());
}

TEST_F(CollisionManagerFixture, ParallelResultsEqualSequentialOnes) {
    // A fixed seed gives the same sequence of random numbers on each run, so a mismatch can be
    // repeated.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> coordinate(-12, 12), height(-4, 6), size(0.2f, 2);
    std::vector<Vector3> targets;
    std::vector<ColliderInfo> infos;
    for (int i = 0; i < 5000; ++i) {  // enough for the manager's parallel job
        targets.push_back(Vector3(coordinate(random), height(random), coordinate(random)));
        infos.emplace_back(1, i + 1, 2.0f, size(random), size(random) / 2);
    }
    // Forward and right stay unit length and perpendicular (0.6 * 0.8 - 0.8 * 0.6 = 0), turned off
    // the axes so that a mixed-up x and z would show.
    attacker.forward = Vector3(0.6f, 0, 0.8f);
    attacker.right = Vector3(0.8f, 0, -0.6f);
    attacker.position = Vector3(1, 0.5f, -1);
    const struct {
        CollisionShape shape;
        CollisionParam param;
    } shapes[] = {{CollisionShape::Circle, {1, 6}},
                  {CollisionShape::Rectangle, {3, 8}},
                  {CollisionShape::Sector, {7, 75}}};
    for (const auto& s : shapes) {
        // One byte per target, non-zero for a hit.
        std::vector<uint8_t> parallel(targets.size()), sequential(targets.size());
        CollisionManager::RunParallel(s.shape, attacker, s.param, targets, infos, parallel);
        CollisionManager::RunSequential(s.shape, attacker, s.param, targets, infos, sequential);
        EXPECT_EQ(parallel, sequential);

        // The whole set runs on the workers; the first 1,000 are answered in place.
        for (const size_t count : {targets.size(), size_t{1000}}) {
            const std::span<const Vector3> some = std::span<const Vector3>(targets).first(count);
            Delivery d;
            manager->Schedule(s.shape, infos, s.param, attacker, some, Into(d));
            ASSERT_TRUE(StepUntil([&] { return d.count >= 0; }));
            // The sequential flags, turned into IDs in target order, are the reference for the
            // delivered list, so a wrong order fails as well as a wrong set.
            std::vector<int64_t> expected, delivered;
            for (size_t i = 0; i < count; ++i)
                if (sequential[i]) expected.push_back(infos[i].roleID);
            for (int k = 0; k < d.count; ++k) delivered.push_back(d.array[k].roleID);
            EXPECT_EQ(delivered, expected);
            // For 1,000 targets the hits must number more than 20 and fewer than 900.
            EXPECT_GT(expected.size(), count / 50);  // the case is not trivially empty
            EXPECT_LT(expected.size(), count * 9 / 10);
        }
    }
}

TEST_F(CollisionManagerFixture, FinishedRequestsAreAnsweredNewestFirst) {
    std::vector<std::string> order;
    const std::vector<Vector3> targets{Vector3(1, 0, 1)};
    const std::vector<ColliderInfo> infos{ColliderInfo(1, 5, 2, 2, 0.5f)};
    manager->ScheduleCircleJob(infos, {0, 3}, attacker, targets,
                               [&](auto, int) { order.push_back("first"); });
    manager->ScheduleRectangleJob(infos, {2, 5}, attacker, targets, [&](auto, int n) {
        order.push_back("second " + std::to_string(n));
        throw std::runtime_error("script failed");  // logged; the other request is still answered
    });
    // Both callbacks have to run inside this call, since no frame is stepped before the order is
    // checked.
    manager->CompleteAll();
    EXPECT_EQ(order, (std::vector<std::string>{"second 1", "first"}));
    EXPECT_TRUE(log.Contains(Engine::LogType::Exception, "script failed"));
}

TEST_F(CollisionManagerFixture, TooFewColliderInfosOrNoCallbackAreArgumentErrors) {
    const std::vector<Vector3> targets{Vector3(1, 0, 1), Vector3(2, 0, 2)};
    const std::vector<ColliderInfo> one{ColliderInfo(1, 5, 2, 2, 0.5f)};
    Delivery d;
    // Two targets but one collider info.
    EXPECT_THROW(manager->ScheduleCircleJob(one, {0, 3}, attacker, targets, Into(d)), std::invalid_argument);
    // With no targets the infos suffice, which leaves the null callback as the one reason to
    // throw.
    EXPECT_THROW(manager->ScheduleCircleJob(one, {0, 3}, attacker, {}, nullptr), std::invalid_argument);
    // A refused request must not stay in the pending list.
    EXPECT_EQ(manager->pendingCount(), 0);
}

TEST(CollisionResultPoolTest, ArraysArePowersOfTwoAndComeBackCleared) {
    std::vector<CollisionResult> a = CollisionResultPool::Rent(7);
    EXPECT_EQ(a.size(), 16u);
    a[3] = {4, 99};
    // The address is noted before the move so that the next rental can be recognised as the same
    // storage.
    const CollisionResult* storage = a.data();
    CollisionResultPool::Return(std::move(a));
    std::vector<CollisionResult> b = CollisionResultPool::Rent(16);
    EXPECT_EQ(b.data(), storage);
    // Entry 3 was set to ID 99 above, so a zero here shows that reused arrays are cleared.
    EXPECT_EQ(b[3].roleID, 0);
    // 17 no longer fits in 16 and goes up to the next power of two.
    EXPECT_EQ(CollisionResultPool::Rent(17).size(), 32u);
    EXPECT_TRUE(CollisionResultPool::Rent(0).empty());
    CollisionResultPool::Return(std::move(b));
}

}  // namespace
}  // namespace Kestrune::CollisionDetection
