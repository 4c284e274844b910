/*
 * Checks how log messages travel from Debug to its sinks: the default one that writes to stderr,
 * added callbacks, and LogCapture, which records entries while it lives. The tests cover levels
 * and tags, logging from several threads, removing sinks during logging, and logging from inside a
 * sink. Captures may be nested, and the default sink must stay muted until the last muting one is
 * gone.
 */
#include "engine/log/debug.h"

#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/log/log_capture.h"

namespace Engine {
namespace {

TEST(DebugLogTest, CaptureRecordsLevelAndText) {
    LogCapture capture;
    Debug::Log("hello");
    Debug::LogWarning("careful");
    Debug::LogError("broken");
    Debug::LogException(std::runtime_error("thrown"));
    // The pointer holds an int, not a std::exception, so there is no message to read and the fixed
    // text is logged.
    Debug::LogException(std::make_exception_ptr(42));
    Debug::Write(LogType::Log, "tagged", "Main");
    const std::vector<LogEntry> entries = capture.Entries();
    ASSERT_EQ(6u, entries.size());
    const std::pair<LogType, std::string> expected[] = {{LogType::Log, "hello"},
                                                        {LogType::Warning, "careful"},
                                                        {LogType::Error, "broken"},
                                                        {LogType::Exception, "thrown"},
                                                        {LogType::Exception, "Unknown exception"},
                                                        {LogType::Log, "tagged"}};
    for (std::size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(expected[i].first, entries[i].type);
        EXPECT_EQ(expected[i].second, entries[i].message);
    }
    EXPECT_EQ("Main", entries[5].tag);
    EXPECT_EQ(2u, capture.Count(LogType::Exception));
    // Matches any part of the message, here the middle of "broken"; the level must match as well.
    EXPECT_TRUE(capture.Contains(LogType::Error, "rok"));
    EXPECT_FALSE(capture.Contains(LogType::Warning, "broken"));
    capture.Clear();
    EXPECT_EQ(0u, capture.Count());
}

TEST(DebugLogTest, CaptureFromEightThreads) {
    LogCapture capture;
    constexpr int kThreads = 8, kPerThread = 500;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([t] {
            // Each number occurs once: thread 3 at i = 7 logs 1507. So 4000 distinct texts and a
            // count of 4000 together rule out lost, garbled and doubled entries.
            for (int i = 0; i < kPerThread; ++i) Debug::Log(std::to_string(t * kPerThread + i));
        });
    for (auto& th : threads) th.join();
    std::set<std::string> seen;
    for (const auto& e : capture.Entries()) seen.insert(e.message);
    EXPECT_EQ(static_cast<std::size_t>(kThreads * kPerThread), seen.size());
    EXPECT_EQ(static_cast<std::size_t>(kThreads * kPerThread), capture.Count());
}

TEST(DebugLogTest, SinkRemoval) {
    LogCapture outer;
    int calls = 0;
    LogSinkId id = Debug::AddSink([&](const LogEntry&) { ++calls; });
    Debug::Log("one");
    EXPECT_TRUE(Debug::RemoveSink(id));
    EXPECT_FALSE(Debug::RemoveSink(id));
    Debug::Log("two");
    EXPECT_EQ(1, calls);
    {
        LogCapture inner;
        Debug::Log("three");
        EXPECT_EQ(1u, inner.Count());
    }
    Debug::Log("four");
    // Outer lived through all four messages, including "three", which the inner capture received
    // as well.
    EXPECT_EQ(4u, outer.Count());
}

TEST(DebugLogTest, SinkRemovedWhileOthersLog) {
    std::atomic<bool> stop{false};
    std::thread logger([&] {
        while (!stop) Debug::Log("spin");
    });
    // Stays alive through the loop, so the default sink remains muted in the gaps between the
    // short captures.
    LogCapture mute;
    for (int i = 0; i < 200; ++i) {
        LogCapture capture;
        Debug::Log("mine");
        EXPECT_TRUE(capture.Contains("mine"));
    }
    stop = true;
    logger.join();
}

TEST(DebugLogTest, CaptureMutesDefaultSinkAndRestoresIt) {
    ASSERT_TRUE(Debug::IsDefaultSinkEnabled());
    {
        LogCapture a;
        {
            LogCapture b;
            EXPECT_FALSE(Debug::IsDefaultSinkEnabled());
        }
        EXPECT_FALSE(Debug::IsDefaultSinkEnabled());
        // Built with false and destroyed before a, this capture must not upset the default sink,
        // which has to be on again after the block.
        LogCapture loud(false);
    }
    EXPECT_TRUE(Debug::IsDefaultSinkEnabled());
}

TEST(DebugLogTest, DefaultSinkWritesLevelPrefix) {
    // No LogCapture is used here, since it would mute the very sink under test.
    testing::internal::CaptureStderr();
    Debug::LogWarning("disk low");
    Debug::Write(LogType::Error, "failed", "Net");
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ("[Warning] disk low\n[Error] Net: failed\n", err);
}

TEST(DebugLogTest, SinkMayLogReentrantly) {
    LogCapture capture;
    LogSinkId id = Debug::AddSink([](const LogEntry& e) {
        // The check on the text ends the recursion, because "inner" reaches this sink too. Holding
        // a non-recursive lock while calling sinks would hang here.
        if (e.message == "outer") Debug::Log("inner");
    });
    Debug::Log("outer");
    Debug::RemoveSink(id);
    EXPECT_TRUE(capture.Contains("inner"));
}

}  // namespace
}  // namespace Engine
