/*
 * Checks the queue that carries work from other threads to one main thread. Handlers can be posted
 * from elsewhere but run inside Drain, on the main thread, and Drain returns how many it ran. In
 * deterministic mode Reserve takes a place in the order ahead of the work itself, and the next
 * Drain blocks until each such place is filled or given up. Results then arrive in reservation
 * order, whichever thread finishes first.
 */
#include "engine/async/main_thread_executor.h"

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace Engine {
namespace {

TEST(MainThreadExecutor, PostsFromEightThreadsRunOnTheMainThreadAtDrain) {
    MainThreadExecutor executor;
    constexpr int kThreads = 8;
    constexpr int kPerThread = 500;
    std::atomic<int> ran{0};
    std::atomic<int> offMain{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < kPerThread; ++i) {
                executor.Post([&] {
                    if (!executor.IsMainThread()) ++offMain;
                    ++ran;
                });
            }
        });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(ran.load(), 0);  // nothing runs before the drain
    EXPECT_EQ(executor.Drain(), std::size_t(kThreads * kPerThread));
    EXPECT_EQ(ran.load(), kThreads * kPerThread);
    EXPECT_EQ(offMain.load(), 0);
}

TEST(MainThreadExecutor, DrainsAgainAfterRunningOutOfWork) {
    MainThreadExecutor executor;
    int ran = 0;
    for (int frame = 0; frame < 3; ++frame) {
        // An asio context that runs out of work counts as stopped until it is restarted. The empty
        // drain brings that state about, so the drain after the Post would return 0 if the restart
        // were left out.
        EXPECT_EQ(executor.Drain(), 0u);
        executor.Post([&] { ++ran; });
        EXPECT_EQ(executor.Drain(), 1u);
    }
    EXPECT_EQ(ran, 3);
}

TEST(MainThreadExecutor, WorkPostedWhileDrainingWaitsForTheNextDrain) {
    MainThreadExecutor executor;
    std::vector<std::string> order;
    executor.Post([&] {
        order.push_back("first");
        // A Drain takes on only what was queued when it began; otherwise a handler that keeps
        // posting itself would hold one Drain forever.
        executor.Post([&] { order.push_back("reposted"); });
    });
    executor.Drain();
    EXPECT_EQ(order, std::vector<std::string>{"first"});
    executor.Drain();
    EXPECT_EQ(order, (std::vector<std::string>{"first", "reposted"}));
}

// A handler that stops the context ends its Drain early; the rest, and the batch's marker, stay
// queued in order for the next Drain.
TEST(MainThreadExecutor, AHandlerStoppingTheContextLeavesTheRestInOrderForTheNextDrain) {
    MainThreadExecutor executor;
    std::vector<int> order;
    for (int frame = 0; frame < 20; ++frame) {
        // Frame 0 runs only its own 0 and stops with 100 left over. Frame 1 then runs 100 and 1,
        // and so on, which leaves 119 for the drain after the loop.
        executor.Post([&, frame] {
            order.push_back(frame);
            executor.Context().stop();
        });
        executor.Post([&, frame] { order.push_back(100 + frame); });
        executor.Drain();
    }
    EXPECT_EQ(executor.Drain(), 1u);  // the last frame's second handler
    EXPECT_EQ(executor.Drain(), 0u);
    std::vector<int> expected;
    for (int frame = 0; frame < 20; ++frame) expected.insert(expected.end(), {frame, 100 + frame});
    EXPECT_EQ(order, expected);
}

TEST(MainThreadExecutor, DeterministicDrainWaitsForReservedWorkAndRunsItInReservationOrder) {
    MainThreadExecutor executor;
    executor.SetDeterministic(true);
    std::vector<std::string> order;
    // The list is copied into the vector. Copies share a place, so destroying the temporaries does
    // not give it up.
    std::vector<MainThreadExecutor::Reservation> places{executor.Reserve(), executor.Reserve(), executor.Reserve()};
    executor.Post([&] { order.push_back("plain"); });
    // Filled last to first, the first only after a while: the drain waits and keeps the order.
    std::thread worker([&] {
        for (int i = 2; i >= 0; --i) {
            if (i == 0) std::this_thread::sleep_for(std::chrono::milliseconds(100));
            places[i].Post([&order, i] { order.push_back("reserved " + std::to_string(i)); });
        }
    });
    // Four is the plain handler plus the three places. The plain one runs first although it was
    // posted after the Reserve calls.
    EXPECT_EQ(executor.Drain(), 4u);
    worker.join();
    EXPECT_EQ(order, (std::vector<std::string>{"plain", "reserved 0", "reserved 1", "reserved 2"}));
    EXPECT_THROW(places[0].Post([] {}), std::logic_error);
}

TEST(MainThreadExecutor, AReservationGivenUpReleasesItsPlace) {
    MainThreadExecutor executor;
    executor.SetDeterministic(true);
    int ran = 0;
    auto kept = executor.Reserve();
    {
        auto dropped = executor.Reserve();
        auto copy = dropped;  // copies share the place; the last one gives it up
    }
    std::thread([kept]() mutable { kept.Post([] {}); }).join();
    auto later = executor.Reserve();
    later.Post([&] { ++ran; });
    // One handler each from kept and later; a dropped place that still counted would block this
    // drain.
    EXPECT_EQ(executor.Drain(), 2u);
    EXPECT_EQ(ran, 1);
}

TEST(MainThreadExecutor, WorkReservedDuringADrainIsWaitedForAtTheNext) {
    MainThreadExecutor executor;
    executor.SetDeterministic(true);
    std::vector<std::string> order;
    std::thread worker;
    executor.Post([&] {
        order.push_back("first");
        // The place is reserved in the capture, on the main thread and before the worker starts,
        // so it exists by the time the first Drain returns. Reserving inside the thread body would
        // race with the second Drain.
        worker = std::thread([&, place = executor.Reserve()]() mutable {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            place.Post([&] { order.push_back("answer"); });
        });
    });
    // Returns without waiting for the 50 ms worker, as the place was taken after this drain began;
    // the next one waits.
    EXPECT_EQ(executor.Drain(), 1u);
    EXPECT_EQ(executor.Drain(), 1u);
    worker.join();
    EXPECT_EQ(order, (std::vector<std::string>{"first", "answer"}));
}

TEST(MainThreadExecutor, OutsideDeterministicModeAReservationIsAPlainPost) {
    MainThreadExecutor executor;
    EXPECT_FALSE(executor.IsDeterministic());
    int ran = 0;
    auto place = executor.Reserve();
    EXPECT_EQ(executor.Drain(), 0u);  // does not wait
    place.Post([&] { ++ran; });
    EXPECT_EQ(executor.Drain(), 1u);
    EXPECT_EQ(ran, 1);
    // A default-made reservation holds no place: it tests false and refuses work.
    MainThreadExecutor::Reservation none;
    EXPECT_FALSE(none);
    EXPECT_THROW(none.Post([] {}), std::logic_error);
}

TEST(MainThreadExecutor, AThrowingHandlerIsReportedAndDrainingGoesOn) {
    MainThreadExecutor executor;
    std::vector<std::string> errors;
    executor.SetErrorHandler([&](std::exception_ptr error) { errors.push_back(DescribeException(error)); });
    bool after = false;
    executor.Post([] { throw std::runtime_error("boom"); });
    executor.Post([&] { after = true; });
    EXPECT_EQ(executor.Drain(), 2u);
    EXPECT_TRUE(after);
    EXPECT_EQ(errors, std::vector<std::string>{"boom"});
}

TEST(MainThreadExecutor, DrainOffTheMainThreadThrows) {
    MainThreadExecutor executor;
    bool threw = false;
    std::thread([&] {
        EXPECT_FALSE(executor.IsMainThread());
        // An exception that leaves a thread function ends the process, so it is caught here and
        // carried out in a flag read after the join.
        try {
            executor.Drain();
        } catch (const std::logic_error&) {
            threw = true;
        }
    }).join();
    EXPECT_TRUE(threw);
    EXPECT_TRUE(executor.IsMainThread());
}

TEST(MainThreadExecutor, SetMainThreadMovesTheMainThread) {
    MainThreadExecutor executor;
    int ran = 0;
    executor.Post([&] { ++ran; });
    std::thread([&] {
        // Work posted before the move stays queued and runs on the new main thread; the old thread
        // then loses the right to drain.
        executor.SetMainThread();
        EXPECT_EQ(executor.Drain(), 1u);
    }).join();
    EXPECT_EQ(ran, 1);
    EXPECT_FALSE(executor.IsMainThread());
    EXPECT_THROW(executor.Drain(), std::logic_error);
}

TEST(MainThreadExecutor, TheProcessWideExecutorCanBeReplaced) {
    MainThreadExecutor mine;
    MainThreadExecutor* previous = SetMainThreadExecutor(&mine);
    EXPECT_EQ(&MainThread(), &mine);
    EXPECT_NE(previous, &mine);
    // Null brings back the executor that was in place before. This must happen before mine, a
    // local, is destroyed, or the process-wide pointer would dangle.
    SetMainThreadExecutor(nullptr);
    EXPECT_EQ(&MainThread(), previous);
}

}  // namespace
}  // namespace Engine
