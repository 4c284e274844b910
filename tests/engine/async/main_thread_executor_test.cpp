#include "engine/async/main_thread_executor.h"

#include <atomic>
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
        executor.Post([&] { order.push_back("reposted"); });
    });
    executor.Drain();
    EXPECT_EQ(order, std::vector<std::string>{"first"});
    executor.Drain();
    EXPECT_EQ(order, (std::vector<std::string>{"first", "reposted"}));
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
    SetMainThreadExecutor(nullptr);
    EXPECT_EQ(&MainThread(), previous);
}

}  // namespace
}  // namespace Engine
