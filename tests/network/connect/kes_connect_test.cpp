// KesConnect's edge cases, driven from a script against the test hub server on loopback.
#include <gtest/gtest.h>

#include "tests/network/connect/lua_connect_fixture.h"
#include "tests/support/hub_server/hub_server.h"

namespace Kestrune::Network::Tests {
namespace {

using Kestrune::Tests::HubServer;

std::string Endpoint(const HubServer& server) { return "tcp://127.0.0.1:" + std::to_string(server.Port()); }

class KesConnectTest : public LuaConnectFixture {
protected:
    // The recorder is loaded before New, so the `Network` functions already exist when the
    // connection is made.
    void SetUp() override {
        LoadRecorder();
        Run("conn = Kestrune.Network.KesConnect.New()");
    }
    void Connect(const HubServer& server) {
        Run("conn:Connect('" + Endpoint(server) + "')");
    }
    // Compares the whole joined list, so a missing, extra or reordered event fails. It returns at
    // the first match, which is why tests that must rule out a later event pump on afterwards. A
    // timeout is recorded as a failure without ending the test.
    bool WaitEvents(const std::string& expected) {
        bool ok = PumpUntil([&] { return Events() == expected; });
        if (!ok) ADD_FAILURE() << "events: " << Events() << ", expected: " << expected;
        return ok;
    }
};

TEST_F(KesConnectTest, RefusedEndpointsTellTheScript) {
    struct Case {
        const char* endpoint;
        const char* logged;
    };
    const Case cases[] = {
        {"udp://127.0.0.1:1", "Unsupported scheme: udp"},
        {"127.0.0.1:1", "No scheme"},
        {"tcp://bad host:1", "Unknown host name"},
        {"tcp://host:99999", "Invalid URI"},
        {"tcp://no-such-host.invalid:1", "Connect to tcp://no-such-host.invalid:1 failed."},
    };
    // `conn` is reused across the cases, so the events and the log are emptied first; otherwise
    // the second case would see "failed failed" and an older log line could satisfy the check.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.endpoint);
        Run("events = {}");
        log_.Clear();
        Run(std::string("conn:Connect('") + c.endpoint + "')");
        WaitEvents("failed");
        EXPECT_TRUE(log_.Contains(c.logged));
        EXPECT_FALSE(Eval<bool>("conn.IsConnected"));
    }
}

TEST_F(KesConnectTest, SendRefusalsAreLoggedWithTheScriptStack) {
    HubServer server;
    Run("function sendNow() conn:Send('x') end sendNow()");
    EXPECT_TRUE(log_.Contains(Engine::LogType::Exception, "Not connected\nstack traceback"));
    EXPECT_TRUE(log_.Contains("sendNow"));
    Connect(server);
    WaitEvents("connect");
    Run("function sendLate() conn:Send('x') end conn:Dispose() sendLate()");
    EXPECT_TRUE(log_.Contains(Engine::LogType::Exception, "Connection is disposed\nstack traceback"));
    EXPECT_TRUE(log_.Contains("sendLate"));
    EXPECT_FALSE(Eval<bool>("conn.IsConnected"));
    // Gives a wrongly sent message time to reach the server before the zero is checked.
    PumpFor(100ms);
    EXPECT_EQ(server.MessageCount(), 0u);
}

TEST_F(KesConnectTest, PingIsAnsweredByOnePongAndEmptyMessagesArrive) {
    HubServer server;
    Connect(server);
    WaitEvents("connect");
    // Three messages in one write: only the empty one reaches the script, as receive:0, where 0 is
    // the buffer's length.
    server.Send({0x00, 0x02, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00});  // Ping, None, empty message
    WaitEvents("connect receive:0");
    EXPECT_TRUE(PumpUntil([&] { return server.PongCount() == 1; }));
    PumpFor(100ms);
    EXPECT_EQ(server.PongCount(), 1u);
}

TEST_F(KesConnectTest, MessageThatCameWithReadyArrivesAfterOnConnect) {
    Kestrune::Tests::HubServerOptions options;
    options.reply = {{0x00, 0x01, 0x00, 0x01, 0x01, 0x07}};  // Ready and a message in one write
    options.echo = false;
    HubServer server(options);
    // The new `conn` is made after OnReceive is replaced, so it works with this version. The
    // handler notes the connected state it sees and sends at once, which fails if messages are
    // delivered before the connection counts as open.
    Run(R"(
        function Network.OnReceive(buffer)
            events[#events + 1] = "receive:" .. tostring(conn.IsConnected)
            conn:Send('r')
        end
        conn:Dispose()
        conn = Kestrune.Network.KesConnect.New()
    )");
    Connect(server);
    WaitEvents("connect receive:true");
    EXPECT_TRUE(PumpUntil([&] { return server.MessageCount() == 1; }));
    EXPECT_FALSE(log_.Contains("Not connected"));
}

TEST_F(KesConnectTest, SecondConnectInFlightSupersedesTheFirst) {
    HubServer server;
    // Both calls run in one chunk, so the second starts before the main thread is pumped for the
    // first.
    Run("conn:Connect('" + Endpoint(server) + "') conn:Connect('" + Endpoint(server) + "')");
    WaitEvents("connect");
    PumpFor(200ms);
    EXPECT_EQ(Events(), "connect");
    // The first attempt may or may not have reached the server: 1 accepted with 0 closed and 2
    // accepted with 1 closed both leave one live connection.
    EXPECT_TRUE(PumpUntil([&] { return server.ConnectionCount() - server.ClosedCount() == 1; }));
    Run("conn:Send('a')");
    EXPECT_TRUE(PumpUntil([&] { return server.MessageCount() == 1; }));
}

TEST_F(KesConnectTest, ConnectWhileConnectedReplacesTheConnection) {
    HubServer first;
    HubServer second;
    Connect(first);
    WaitEvents("connect");
    Connect(second);
    WaitEvents("connect disconnect connect");
    EXPECT_TRUE(PumpUntil([&] { return first.ClosedCount() == 1; }));
    EXPECT_TRUE(Eval<bool>("conn.IsConnected"));
    Run("conn:Send('b')");
    EXPECT_TRUE(PumpUntil([&] { return second.MessageCount() == 1; }));
    EXPECT_EQ(first.MessageCount(), 0u);
}

// Sends go out at once, but one asked after a disconnect or connect of the same frame goes behind
// it: it is refused, never sent on the connection being closed.
TEST_F(KesConnectTest, SendsAfterADisconnectOrConnectInTheSameFrameGoBehindIt) {
    Kestrune::Tests::HubServerOptions silent;
    // An echo would add receive events and break the exact event lists below.
    silent.echo = false;
    HubServer first(silent);
    HubServer second(silent);
    Connect(first);
    WaitEvents("connect");
    // 'a' is sent before the disconnect is asked and arrives; 'b' comes after it and is refused.
    Run("conn:Send('a') conn:Disconnect() conn:Send('b')");
    WaitEvents("connect disconnect");
    Connect(first);
    WaitEvents("connect disconnect connect");
    // 'c' still belongs to the first server. 'd' follows the Connect, so it reaches neither
    // server.
    Run("conn:Send('c') conn:Connect('" + Endpoint(second) + "') conn:Send('d')");
    WaitEvents("connect disconnect connect disconnect connect");
    Run("conn:Send('e')");
    EXPECT_TRUE(PumpUntil([&] { return second.MessageCount() == 1; }));
    PumpFor(100ms);
    using Kestrune::Tests::Bytes;
    // Messages() covers both connections to `first`, giving 'a' from the earlier and 'c' from the
    // later. 'e' alone on `second` shows that 'd' was dropped rather than queued until the connect
    // finished.
    EXPECT_EQ(first.Messages(), (std::vector<Bytes>{{'a'}, {'c'}}));
    EXPECT_EQ(second.Messages(), (std::vector<Bytes>{{'e'}}));
    EXPECT_TRUE(log_.Contains(Engine::LogType::Exception, "Cannot access a disposed object"));
}

TEST_F(KesConnectTest, DisconnectThenReconnectToTheSameEndpoint) {
    HubServer server;
    Connect(server);
    WaitEvents("connect");
    Run("conn:Disconnect()");
    WaitEvents("connect disconnect");
    EXPECT_FALSE(Eval<bool>("conn.IsConnected"));
    Connect(server);
    WaitEvents("connect disconnect connect");
    EXPECT_EQ(Eval<int>("offMain"), 0);
}

TEST_F(KesConnectTest, DisposeTwiceReleasesOnceWithoutBlocking) {
    HubServer server;
    Connect(server);
    WaitEvents("connect");
    Run("conn:Dispose() conn:Dispose()");
    // Checked without a pump: the state changes within Dispose itself, while the server may see
    // the close later.
    EXPECT_FALSE(Eval<bool>("conn.IsConnected"));
    EXPECT_TRUE(PumpUntil([&] { return server.ClosedCount() == 1; }));
    PumpFor(100ms);
    EXPECT_EQ(Events(), "connect");  // the functions were released before the close
}

TEST_F(KesConnectTest, TimeoutRejectsBadValues) {
    Run("conn.Timeout = 3");
    EXPECT_EQ(Eval<double>("conn.Timeout"), 3.0);
    // In Lua 0/0 is NaN and 1/0 is infinity, which a plain `< 0` check would let through. The
    // error surfaces from Run as an exception, and the earlier 3 must survive each attempt.
    for (const char* bad : {"-1", "0/0", "1/0"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(Run(std::string("conn.Timeout = ") + bad), std::exception);
    }
    EXPECT_EQ(Eval<double>("conn.Timeout"), 3.0);
}

}  // namespace
}  // namespace Kestrune::Network::Tests
