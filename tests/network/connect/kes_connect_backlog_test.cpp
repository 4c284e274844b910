// KesConnect with megabytes of sends queued behind a socket the server drains slowly or not at all.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "tests/network/connect/lua_connect_fixture.h"
#include "tests/support/hub_server/hub_server.h"

namespace Kestrune::Network::Tests {
namespace {

using Kestrune::Tests::Bytes;
using Kestrune::Tests::HubFault;
using Kestrune::Tests::HubServer;
using Kestrune::Tests::HubServerOptions;

constexpr int Large = 16;  // 1 MiB messages, more than the socket buffers hold
constexpr std::size_t MiB = 1024 * 1024;

HubServerOptions Mode(HubFault fault, bool echo) {
    HubServerOptions options;
    options.fault = fault;
    options.echo = echo;
    return options;
}

class KesConnectBacklogTest : public LuaConnectFixture {
protected:
    void SetUp() override {
        LoadRecorder();
        Run("conn = Kestrune.Network.KesConnect.New()");
    }
    void Connect(const HubServer& server) {
        Run("conn:Connect('tcp://127.0.0.1:" + std::to_string(server.Port()) + "')");
        ASSERT_TRUE(PumpUntil([&] { return Events() == "connect"; }, 30s)) << Events();
    }
    // In one frame: the large messages, then `small` numbered ones ("s0001", ...).
    void SendBurst(int small) {
        Run("for i = 1, " + std::to_string(Large) + " do conn:Send(string.rep('m', " + std::to_string(MiB) +
            ")) end for i = 1, " + std::to_string(small) + " do conn:Send(string.format('s%04d', i)) end");
    }
    std::size_t LoggedSendFailures() {
        auto entries = log_.Entries();
        return static_cast<std::size_t>(std::count_if(entries.begin(), entries.end(), [](const Engine::LogEntry& e) {
            return e.type == Engine::LogType::Exception && e.message.find("the frame was not sent") != std::string::npos;
        }));
    }
};

// The server pings every 200 ms and reads only as fast as the client takes its echoes: the Pong
// must not wait behind the queued megabytes, or neither side reads again.
TEST_F(KesConnectBacklogTest, PingWhileMegabytesAreQueuedKeepsTheConnectionGoing) {
    HubServer server(Mode(HubFault::PingWhileBackedUp, true));
    Connect(server);
    SendBurst(0);
    ASSERT_TRUE(PumpUntil([&] { return Eval<int>("#events") == 1 + Large; }, 30s))
        << Eval<int>("#events") - 1 << " of " << Large << " echoes";
    EXPECT_EQ(Eval<std::string>("events[#events]"), "receive:" + std::to_string(MiB));
    EXPECT_TRUE(PumpUntil([&] { return server.PongCount() > 0; }, 30s));
    EXPECT_TRUE(Eval<bool>("conn.IsConnected"));
    EXPECT_FALSE(log_.Contains(Engine::LogType::Exception, ""));
}

// Sends queued behind a full socket leave as the server reads, with no further frame.
TEST_F(KesConnectBacklogTest, QueuedSendsDrainWithoutFurtherFrames) {
    HubServer server(Mode(HubFault::None, false));
    Connect(server);
    server.PauseReading(true);
    constexpr int small = 300;
    SendBurst(small);
    Engine::MainThread().Drain();  // starts the sends
    server.PauseReading(false);
    ASSERT_TRUE(server.WaitUntil([&] { return server.MessageCount() == Large + small; }, 30s)) << server.MessageCount();
    auto messages = server.Messages();
    for (int i = 0; i < Large; ++i) EXPECT_EQ(messages[i].size(), MiB);
    char text[8];
    for (int i = 1; i <= small; ++i) {
        std::snprintf(text, sizeof text, "s%04d", i);
        ASSERT_EQ(messages[Large + i - 1], Bytes(text, text + 5));
    }
}

// The socket closes with no further frame, although sends wait for room: once the server reads
// again, it finds the end of the stream.
TEST_F(KesConnectBacklogTest, DisposeTakesEffectWithSendsQueued) {
    HubServer server(Mode(HubFault::None, false));
    Connect(server);
    server.PauseReading(true);
    SendBurst(128);
    Engine::MainThread().Drain();
    Run("conn:Dispose()");
    EXPECT_FALSE(Eval<bool>("conn.IsConnected"));
    server.PauseReading(false);
    EXPECT_TRUE(server.WaitUntil([&] { return server.ClosedCount() == 1; }, 30s)) << server.MessageCount() << " messages";
}

// A reset fails every queued send at once, and the close notice follows within a few main-thread
// batches (drains that ran something), not one per queued send.
TEST_F(KesConnectBacklogTest, ResetEndsQueuedSendsAndTellsTheScriptAtOnce) {
    HubServer server(Mode(HubFault::None, false));
    Connect(server);
    server.PauseReading(true);
    constexpr int small = 1000;
    SendBurst(small);
    Engine::MainThread().Drain();
    ASSERT_TRUE(Eval<bool>("conn.IsConnected"));
    server.ResetAll();
    int batches = 0;  // drains that ran something
    auto deadline = std::chrono::steady_clock::now() + 30s;
    while (Events() == "connect" && std::chrono::steady_clock::now() < deadline) {
        if (Engine::MainThread().Drain() > 0) ++batches;
        std::this_thread::sleep_for(1ms);
    }
    ASSERT_EQ(Events(), "connect disconnect");
    EXPECT_LT(batches, small / 10);
    EXPECT_FALSE(Eval<bool>("conn.IsConnected"));
    EXPECT_TRUE(PumpUntil([&] { return LoggedSendFailures() >= static_cast<std::size_t>(small); }, 30s)) << LoggedSendFailures();
}

}  // namespace
}  // namespace Kestrune::Network::Tests
