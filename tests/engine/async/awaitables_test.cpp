/*
 * Checks coroutines that hop between a main-thread executor and a two-thread pool, and the
 * set-once result they hand over. Most tests pass a coroutine to the fixture's Run, which spawns
 * it on main, drains main from the test thread until the result is ready, then returns the value
 * or rethrows the failure. Work on main moves only while the test drains it, so blocking on a
 * result without draining would hang. Several coroutines return which thread they ended on, since
 * that is the point being checked.
 */
#include "engine/async/awaitables.h"

#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/async/main_thread_executor.h"
#include "engine/async/worker_pool.h"
#include "tests/engine/async/async_test_support.h"

namespace Engine {
namespace {

using namespace std::chrono_literals;
using Testing::DrainUntil;

class Awaitables : public ::testing::Test {
protected:
    // Runs `op` on the main executor and drives it to its end.
    template <class T>
    T Run(asio::awaitable<T> op) {
        auto result = Spawn(main.GetExecutor(), std::move(op));
        // EXPECT and not ASSERT, because ASSERT returns void from the enclosing function and this
        // one returns T. If the wait times out, the test is already marked failed when Get is
        // called.
        EXPECT_TRUE(DrainUntil(main, [&] { return result.IsReady(); }));
        return result.Get();
    }

    MainThreadExecutor main;
    WorkerPool pool{2};
};

TEST_F(Awaitables, SwitchToMovesBetweenThePoolAndTheMainThread) {
    // The closure is a named local because a coroutine lambda reads its captures through the
    // closure object, which must outlive each suspension. Run(op()) ends while op is still in
    // scope.
    auto op = [&]() -> asio::awaitable<std::vector<bool>> {
        std::vector<bool> onMain{main.IsMainThread()};
        co_await SwitchTo(pool.GetExecutor());
        onMain.push_back(main.IsMainThread());
        EXPECT_TRUE(pool.IsWorkerThread());
        co_await SwitchTo(main.GetExecutor());
        onMain.push_back(main.IsMainThread());
        co_return onMain;
    };
    EXPECT_EQ(Run(op()), (std::vector<bool>{true, false, true}));
}

TEST_F(Awaitables, ResumesOnTheMainThreadAfterPoolWork) {
    auto work = [&]() -> asio::awaitable<int> {
        EXPECT_TRUE(pool.IsWorkerThread());
        co_return 42;
    };
    auto op = [&]() -> asio::awaitable<bool> {
        // Runs work on the pool but resumes this coroutine on its own executor, so no SwitchTo is
        // needed to get back to main.
        const int value = co_await asio::co_spawn(pool.GetExecutor(), work(), asio::use_awaitable);
        EXPECT_EQ(value, 42);
        co_return main.IsMainThread();
    };
    EXPECT_TRUE(Run(op()));
}

TEST_F(Awaitables, SpawnCallbackReceivesTheValueOrTheFailure) {
    auto value = []() -> asio::awaitable<int> { co_return 7; };
    auto failing = []() -> asio::awaitable<int> {
        // A throw in a coroutine's body reaches the callback as an exception_ptr. The unreachable
        // co_return below is what makes this lambda a coroutine; without it the throw would leave
        // failing() before Spawn was called.
        throw std::runtime_error("spawned failure");
        co_return 0;
    };
    int got = 0;
    std::string error;
    bool onMain = false;
    int calls = 0;
    Spawn(main.GetExecutor(), value(), [&](std::exception_ptr e, int v) {
        got = v;
        onMain = main.IsMainThread();
        ++calls;
    });
    Spawn(main.GetExecutor(), failing(), [&](std::exception_ptr e, int) {
        error = DescribeException(e);
        ++calls;
    });
    EXPECT_TRUE(DrainUntil(main, [&] { return calls == 2; }));
    EXPECT_EQ(got, 7);
    EXPECT_TRUE(onMain);
    EXPECT_EQ(error, "spawned failure");
}

TEST_F(Awaitables, ExceptionsFromPoolWorkPropagateToTheAwaiter) {
    auto failing = []() -> asio::awaitable<void> {
        throw std::runtime_error("pool failure");
        co_return;
    };
    auto op = [&]() -> asio::awaitable<std::string> {
        // The failure happens on a pool thread, perhaps before Wait is reached. It is kept in the
        // result and rethrown on main, where the catch appends the thread it ran on.
        auto result = Spawn(pool.GetExecutor(), failing());
        try {
            co_await result.Wait();
        } catch (const std::runtime_error& e) {
            co_return std::string(e.what()) + (main.IsMainThread() ? " on main" : " elsewhere");
        }
        co_return "no failure";
    };
    EXPECT_EQ(Run(op()), "pool failure on main");
}

TEST_F(Awaitables, WhenAllKeepsTheOrderOfItsOperations) {
    auto square = [&](int n) -> asio::awaitable<int> {
        co_await SwitchTo(pool.GetExecutor());
        // Sleeps go from 5 ms for n = 0 down to 1 ms for n = 4, so on two workers 1 tends to
        // finish before 0. The squares must still come back by index, not by finishing time.
        std::this_thread::sleep_for(std::chrono::milliseconds(5 - n));
        co_return n * n;
    };
    auto op = [&]() -> asio::awaitable<std::vector<int>> {
        std::vector<asio::awaitable<int>> ops;
        for (int n = 0; n < 5; ++n) ops.push_back(square(n));
        auto values = co_await WhenAll(std::move(ops));
        EXPECT_TRUE(main.IsMainThread());
        co_return values;
    };
    EXPECT_EQ(Run(op()), (std::vector<int>{0, 1, 4, 9, 16}));
}

// With no operations there is no last one to wake the awaiter, so the value form and the void form
// must both complete by themselves.
TEST_F(Awaitables, WhenAllOfNothingEndsAtOnce) {
    auto op = []() -> asio::awaitable<std::size_t> {
        auto values = co_await WhenAll(std::vector<asio::awaitable<int>>{});
        co_await WhenAll(std::vector<asio::awaitable<void>>{});
        co_return values.size();
    };
    EXPECT_EQ(Run(op()), 0u);
}

TEST_F(Awaitables, WhenAllRethrowsAFailureAfterEveryOperationEnded) {
    std::atomic<int> finished{0};
    auto step = [&](bool fail) -> asio::awaitable<void> {
        co_await SwitchTo(pool.GetExecutor());
        // Counted before the throw, so the failing step is included, and the message can read "of
        // 3" only if WhenAll waited for the other two. Atomic because both workers may increment
        // at once.
        ++finished;
        if (fail) throw std::runtime_error("one failed");
    };
    auto op = [&]() -> asio::awaitable<std::string> {
        std::vector<asio::awaitable<void>> ops;
        ops.push_back(step(false));
        ops.push_back(step(true));
        ops.push_back(step(false));
        try {
            co_await WhenAll(std::move(ops));
        } catch (const std::runtime_error& e) {
            co_return std::string(e.what()) + " of " + std::to_string(finished.load());
        }
        co_return "no failure";
    };
    EXPECT_EQ(Run(op()), "one failed of 3");
}

TEST_F(Awaitables, WithTimeoutPassesAResultThroughInTime) {
    auto fast = []() -> asio::awaitable<int> { co_return 5; };
    auto op = [&]() -> asio::awaitable<int> { co_return co_await WithTimeout(fast(), 5s); };
    EXPECT_EQ(Run(op()), 5);
}

TEST_F(Awaitables, WithTimeoutThrowsWhenTheOperationIsLate) {
    Completion<int> never;
    // Nothing sets never, so the wait can end only through the timeout.
    auto slow = [&]() -> asio::awaitable<int> { co_return co_await never.Wait(); };
    auto op = [&]() -> asio::awaitable<std::string> {
        const auto started = std::chrono::steady_clock::now();
        try {
            co_await WithTimeout(slow(), 20ms);
        } catch (const TimeoutError& e) {
            EXPECT_GE(std::chrono::steady_clock::now() - started, 20ms);
            co_return e.what();
        }
        co_return "in time";
    };
    EXPECT_EQ(Run(op()), "operation timed out");
}

TEST_F(Awaitables, WithTimeoutPassesAFailureThrough) {
    auto failing = []() -> asio::awaitable<void> {
        throw std::invalid_argument("bad");
        co_return;
    };
    auto op = [&]() -> asio::awaitable<void> { co_await WithTimeout(failing(), 5s); };
    EXPECT_THROW(Run(op()), std::invalid_argument);
}

TEST(Completion, SetFromAnotherThreadResumesTheAwaiterOnItsExecutor) {
    MainThreadExecutor main;
    Completion<std::string> completion;
    auto op = [&]() -> asio::awaitable<std::string> {
        std::string value = co_await completion.Wait();
        co_return value + (main.IsMainThread() ? " on main" : " elsewhere");
    };
    auto result = Spawn(main.GetExecutor(), op());
    // Lets the coroutine reach its Wait before the value is set, so that this covers a suspended
    // awaiter and not the ready path tested below.
    main.Drain();
    EXPECT_FALSE(result.IsReady());
    std::thread([&] { completion.SetValue("done"); }).join();
    ASSERT_TRUE(DrainUntil(main, [&] { return result.IsReady(); }));
    EXPECT_EQ(result.Get(), "done on main");
}

TEST(Completion, AwaitingAReadyCompletionResumesAtOnce) {
    MainThreadExecutor main;
    Completion<int> completion;
    completion.SetValue(3);
    // The value is read twice, 3 + 3 = 6: awaiting does not use it up.
    auto op = [&]() -> asio::awaitable<int> { co_return co_await completion.Wait() + co_await completion.Wait(); };
    auto result = Spawn(main.GetExecutor(), op());
    ASSERT_TRUE(DrainUntil(main, [&] { return result.IsReady(); }));
    EXPECT_EQ(result.Get(), 6);
}

TEST(Completion, MisuseIsRejected) {
    Completion<int> completion;
    EXPECT_FALSE(completion.IsReady());
    EXPECT_THROW(completion.Get(), std::logic_error);
    // The rejected null leaves the completion unset, which is why SetValue(1) still succeeds.
    // After that both setters throw and the stored 1 stays.
    EXPECT_THROW(completion.SetException(nullptr), std::invalid_argument);
    completion.SetValue(1);
    EXPECT_THROW(completion.SetValue(2), std::logic_error);
    EXPECT_THROW(completion.SetException(std::make_exception_ptr(std::runtime_error("x"))), std::logic_error);
    EXPECT_EQ(completion.Get(), 1);

    Completion<void> failed;
    failed.SetException(std::make_exception_ptr(std::runtime_error("failed")));
    EXPECT_TRUE(failed.IsReady());
    EXPECT_THROW(failed.Get(), std::runtime_error);
}

}  // namespace
}  // namespace Engine
