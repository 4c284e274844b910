// A script drives KesConnect against the test hub server on loopback.
#include <gtest/gtest.h>

#include <asio/io_context.hpp>
#include <asio/ip/tcp.hpp>

#include "tests/network/connect/lua_connect_fixture.h"
#include "tests/support/hub_server/hub_server.h"

namespace Kestrune::Network::Tests {
namespace {

using Kestrune::Tests::Bytes;
using Kestrune::Tests::HubServer;
using Kestrune::Tests::MessageFrame;


// A loopback port with no listener.
std::uint16_t ClosedPort() {
    asio::io_context io;
    // Port 0 lets the system choose a free port. The acceptor closes when the function returns,
    // and from then on connections to that port are refused.
    asio::ip::tcp::acceptor acceptor(io, {asio::ip::make_address("127.0.0.1"), 0});
    return acceptor.local_endpoint().port();
}

// The host can be replaced by a name, so that a test also goes through name resolution.
std::string Endpoint(std::uint16_t port, const char* host = "127.0.0.1") {
    return std::string("tcp://") + host + ":" + std::to_string(port);
}

TEST_F(LuaConnectFixture, ScriptReceivesRepliesAndIsToldOfTheClose) {
    HubServer server;
    // The handlers are looked up in the global table Network, and OnReceive uses the global conn,
    // which is set only at the end of the script but before any message can arrive. The script
    // answers id 7 alone: the reply comes back with id 8, and answering that too would never end.
    // Each event notes whether it ran on the main thread.
    Run(R"(
        local TE = Kestrune.Network.TextEncoding
        events = {}
        offMain = 0
        local function note(name) events[#events + 1] = name; if not OnMainThread() then offMain = offMain + 1 end end
        Network = {}
        function Network.OnConnect() note("connect") end
        function Network.OnConnectFailed() note("failed") end
        function Network.OnDisconnect() note("disconnect") end
        function Network.OnReceive(buffer)
            local id = buffer:ReadInt32()
            local size = buffer:ReadByte()
            local text = buffer:ReadString(size, TE.UTF8)
            local flag = buffer:ReadBoolean()
            note("receive:" .. id .. ":" .. text .. ":" .. tostring(flag) .. ":" .. buffer.position .. "/" .. buffer.length)
            if id == 7 then
                local reply = Kestrune.Network.ByteBuffer.New(TE.UTF8)
                reply:WriteInt32(id + 1)
                reply:WriteStringWithByteL(text .. "!")
                reply:WriteBoolean(false)
                conn:Send(reply:ToBytes())
            end
        end
        conn = Kestrune.Network.KesConnect.New()
    )");
    Run("conn:Connect('" + Endpoint(server.Port()) + "')");
    // Connect does not wait for the outcome. The callback arrives while the test pumps, so each
    // step waits for its event before the next one starts.
    ASSERT_TRUE(PumpUntil([&] { return Events() == "connect"; })) << Events();
    EXPECT_TRUE(Eval<bool>("conn.IsConnected"));

    // Four bytes for the id, low byte first, then the length 2, the two letters and the flag: 8
    // bytes in all, which the script must read to the end. The reply is one letter longer, hence
    // 9.
    server.Send(MessageFrame({0x07, 0x00, 0x00, 0x00, 0x02, 'h', 'i', 0x01}));
    ASSERT_TRUE(PumpUntil([&] { return Eval<int>("#events") == 3; })) << Events();
    EXPECT_EQ(Events(), "connect receive:7:hi:true:8/8 receive:8:hi!:false:9/9");
    ASSERT_EQ(server.MessageCount(), 1u);
    // Compares the raw bytes the server got, so an error that writing and reading in the script
    // had in common would still show.
    EXPECT_EQ(server.Messages()[0], (Bytes{0x08, 0x00, 0x00, 0x00, 0x03, 'h', 'i', '!', 0x00}));

    server.CloseAll();
    ASSERT_TRUE(PumpUntil([&] { return Eval<int>("#events") == 4; })) << Events();
    EXPECT_EQ(Eval<std::string>("events[4]"), "disconnect");
    EXPECT_FALSE(Eval<bool>("conn.IsConnected"));
    // Checked last, so that it covers all four events, the disconnect included.
    EXPECT_EQ(Eval<int>("offMain"), 0);
}

TEST_F(LuaConnectFixture, EveryMessageArrivesInTheOneReusedBuffer) {
    HubServer server;
    // The script keeps the first buffer it is given and compares later ones by identity; rawequal
    // ignores any equality defined by the type itself. The first comparison is true by itself, so
    // the second message is the real test.
    Run(R"(
        events = {}
        Network = {}
        function Network.OnConnect() events[#events + 1] = "connect" end
        function Network.OnReceive(buffer)
            first = first or buffer
            events[#events + 1] = tostring(buffer:ReadByte()) .. ":" .. tostring(rawequal(first, buffer)) .. ":" .. buffer.length
        end
        conn = Kestrune.Network.KesConnect.New()
    )");
    Run("conn:Connect('" + Endpoint(server.Port()) + "')");
    ASSERT_TRUE(PumpUntil([&] { return Events() == "connect"; })) << Events();
    server.Send(MessageFrame({0x05}));
    server.Send(MessageFrame({0x06, 0x07}));
    ASSERT_TRUE(PumpUntil([&] { return Eval<int>("#events") == 3; })) << Events();
    // The second length is 2, not 3, and its first byte is 6: the reused buffer holds nothing of
    // the message before and is read from the start.
    EXPECT_EQ(Events(), "connect 5:true:1 6:true:2");
}

TEST_F(LuaConnectFixture, ConnectFailedWhenEveryAddressRefuses) {
    const std::uint16_t port = ClosedPort();
    struct Case {
        const char* name;
        std::string endpoint;
    };
    // The literal address is tried directly. The name may resolve to several addresses, and the
    // script must still hear of one failure, after the last of them has refused.
    const Case cases[] = {{"ipv4_literal", Endpoint(port)}, {"dns_name", Endpoint(port, "localhost")}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LoadRecorder();
        // Empties the log, so that the second case cannot pass on messages left by the first.
        log_.Clear();
        Run("conn = Kestrune.Network.KesConnect.New(); conn:Connect('" + c.endpoint + "')");
        ASSERT_TRUE(PumpUntil([&] { return Events() == "failed"; })) << Events();
        // The cause is logged as a warning, and the failure of the whole attempt as an error that
        // names the endpoint.
        EXPECT_TRUE(log_.Contains(Engine::LogType::Warning, "failed due to"));
        EXPECT_TRUE(log_.Contains(Engine::LogType::Error, "Connect to " + c.endpoint + " failed."));
        EXPECT_FALSE(Eval<bool>("conn.IsConnected"));
        EXPECT_EQ(Eval<int>("offMain"), 0);
        // Ends this connection before the next case puts a new one in the same global variable.
        Run("conn:Dispose()");
    }
}

}  // namespace
}  // namespace Kestrune::Network::Tests
