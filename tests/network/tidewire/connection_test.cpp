/*
 * Exercises a client connection against an in-process hub server over real sockets: handshake,
 * receive loop, sending, closing and disposal. A test scripts the server through its options or
 * sends raw frame bytes, starts the connection through the fixture, then waits on the fixture's
 * probes or the server's counters before it checks values. Those waits matter because the
 * connection works on other threads. Tests that end with an open connection dispose it first, so
 * that the fixture's destructor can join the connecting thread.
 */
#include <gtest/gtest.h>

#include <asio/bind_executor.hpp>
#include <atomic>
#include <future>

#include "kestrune/network/async/errors.h"
#include "kestrune/network/tcp/connection_errors.h"
#include "kestrune/network/tidewire/command_factory.h"
#include "tests/network/tidewire/connection_fixture.h"

namespace Tidewire::Tests {
namespace {

using Kestrune::Network::InvalidDataError;
using Kestrune::Network::InvalidOperationError;
using Kestrune::Network::ObjectDisposedError;
using Kestrune::Network::OperationCanceledError;
using Kestrune::Tests::HubFault;
using Kestrune::Tests::HubServer;
using Kestrune::Tests::HubServerOptions;
using Protocol::EFrameType;
using Protocol::TdwMessage;

HubServerOptions Reply(std::vector<HubBytes> chunks) {
    HubServerOptions options;
    options.reply = std::move(chunks);
    return options;
}

std::string MessageOf(std::exception_ptr error) {
    if (!error) return "<none>";
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    }
}

TEST_F(ConnectionFixture, HandshakeCompletes) {
    struct Case {
        const char* name;
        std::vector<HubBytes> reply;
    };
    // The split case delivers the same three bytes as the first one in two chunks, so the
    // handshake has to keep a partial frame until the rest arrives.
    const Case cases[] = {{"ready_one", {{0x00, 0x01, 0x00}}},
                          {"ready_two", {{0x02, 0x00, 0x05, 0x01, 0x00}}},
                          {"ready_split", {{0x00, 0x01}, {0x00}}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HubServer server(Reply(c.reply));
        auto connection = Make(server);
        ASSERT_NO_THROW(Start(connection));
        EXPECT_EQ(connection->State(), Client::TidewireConnectionState::Connected);
        // The expected greeting is 64 bytes long: 0xF0 followed by 63 zeros.
        HubBytes greeting(64, 0);
        greeting[0] = 0xF0;
        EXPECT_EQ(server.Greeting(), greeting);
        Run(connection->DisposeAsync());
    }
}

TEST_F(ConnectionFixture, HandshakeFailures) {
    struct Case {
        const char* name;
        HubServerOptions options;
        std::string message;
    };
    HubServerOptions early;
    early.closeAfterGreeting = true;
    const Case cases[] = {
        {"error_code", Reply({{0x00, 0xFF, 0x00}}), "Unable to complete greeting with the server due to an error: Code=255"},
        {"ping_first", Reply({{0x00, 0x02, 0x00}}), "Unable to complete greeting with the server due to an error: Code=2"},
        {"early_close", early, "The server disconnected before sending a handshake response."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HubServer server(c.options);
        auto connection = Make(server);
        EXPECT_EQ(StartError<InvalidOperationError>(connection), c.message);
        EXPECT_EQ(connection->State(), Client::TidewireConnectionState::Disconnected);
        // The server must see its side closed too, which shows that a failed start gives up the
        // socket and does not merely reset the state.
        EXPECT_TRUE(server.WaitUntil([&] { return server.ClosedCount() == 1; }));
    }
    // A start that fails is reported by its exception alone; the close handlers are not called.
    EXPECT_EQ(closeCount_, 0);
}

TEST_F(ConnectionFixture, SilenceOrMessageBeforeReadyTimesOut) {
    HubServerOptions silent;
    silent.fault = HubFault::SilentAfterGreeting;
    HubServer a(silent);
    // A one-byte message (0x01, 0x01, 0xAA) comes ahead of a valid Ready frame. The start is still
    // expected to time out, so the later Ready does not rescue it.
    HubServer b(Reply({{0x01, 0x01, 0xAA, 0x00, 0x01, 0x00}}));
    for (auto* server : {&a, &b}) {
        auto connection = Make(*server);
        auto begin = std::chrono::steady_clock::now();
        EXPECT_THROW(Start(connection), OperationCanceledError);
        // This is only a lower bound. The upper one is Run's 15 seconds, whose runtime_error would
        // not match the expected type. The two servers are tried in turn, so the test takes at
        // least 9.8 seconds.
        EXPECT_GE(std::chrono::steady_clock::now() - begin, 4900ms);
    }
}

TEST_F(ConnectionFixture, BytesAfterReadyReachTheReceiveLoop) {
    // Ready and a two-byte message share one chunk, so the handshake may read past its own frame.
    // The surplus bytes must be passed on to the receive loop, or the message would be lost.
    HubServer server(Reply({{0x00, 0x01, 0x00, 0x01, 0x02, 0xAA, 0xBB}}));
    auto connection = Make(server);
    Start(connection);
    ASSERT_TRUE(messages_.Wait([&] { return received_.size() == 1; }));
    EXPECT_EQ(received_[0], (HubBytes{0xAA, 0xBB}));
    EXPECT_EQ(handlerThread_, contextThread_);
    Run(connection->DisposeAsync());
}

TEST_F(ConnectionFixture, PingAnsweredOncePerRead) {
    HubServer server;
    auto connection = Make(server);
    std::atomic<int> pings{0};
    // The handler holds the connection weakly, because the connection keeps the handler and a
    // strong pointer would form a cycle that never frees either.
    connection->RegisterCommand([&, weak = std::weak_ptr(connection)](const Protocol::TdwCommand& command) -> asio::awaitable<void> {
        EXPECT_EQ(command.code, 2);
        ++pings;
        auto c = weak.lock();
        if (!c) co_return;
        co_await c->SendCommandAsync(Protocol::CommandFactory::Get(Protocol::CommandCode::Pong));
    });
    Start(connection);
    // Three Pings and a one-byte message go out in one send. The handler is expected to run once
    // for the three, giving one Pong, and the single Ping sent afterwards brings both totals to 2.
    server.Send({0x00, 0x02, 0x00, 0x00, 0x02, 0x00, 0x00, 0x02, 0x00, 0x01, 0x01, 0x07});
    ASSERT_TRUE(messages_.Wait([&] { return received_.size() == 1; }));  // the message after the Pings
    ASSERT_TRUE(server.WaitUntil([&] { return server.PongCount() == 1; }));
    server.Send({0x00, 0x02, 0x00});
    ASSERT_TRUE(server.WaitUntil([&] { return server.PongCount() == 2; }));
    // None, Ready and Pong from the server are ignored.
    server.Send({0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x03, 0x00, 0x01, 0x01, 0x08});
    // The message at the end of the batch acts as a marker: once it has arrived, the three
    // commands before it have been processed, so the counts below are final.
    ASSERT_TRUE(messages_.Wait([&] { return received_.size() == 2; }));
    EXPECT_EQ(pings.load(), 2);
    EXPECT_EQ(server.PongCount(), 2u);
    EXPECT_EQ(closeCount_, 0);
    Run(connection->DisposeAsync());
}

TEST_F(ConnectionFixture, FaultModesCloseWithTheirResult) {
    struct Case {
        const char* name;
        HubFault fault;
        std::string closeMessage;
    };
    const Case cases[] = {
        {"close_mid_frame", HubFault::CloseMidFrame, "Connection terminated while reading a message."},
        {"header_above_3", HubFault::HeaderAboveThree, "<none>"},
        {"command_above_3", HubFault::CommandCodeAboveThree, "<none>"},
        {"reset", HubFault::Reset, "reset"},
    };
    int closes = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HubServerOptions options;
        options.fault = c.fault;
        HubServer server(options);
        auto connection = Make(server);
        Start(connection);
        // The fixture's close count runs on across the cases, so the first case waits for 1 and
        // the last for 4.
        ASSERT_TRUE(WaitClosed(++closes));
        EXPECT_EQ(connection->State(), Client::TidewireConnectionState::Disconnected);
        EXPECT_EQ(closeThread_, contextThread_);
        if (c.fault == HubFault::Reset) {
            EXPECT_THROW(std::rethrow_exception(closeError_), Kestrune::Foundation::Connections::Abstractions::ConnectionResetException);
        } else if (c.fault == HubFault::CloseMidFrame) {
            EXPECT_THROW(std::rethrow_exception(closeError_), InvalidDataError);
            EXPECT_EQ(MessageOf(closeError_), c.closeMessage);
        } else {
            EXPECT_EQ(MessageOf(closeError_), c.closeMessage);
        }
        EXPECT_TRUE(server.WaitUntil([&] { return server.ClosedCount() == 1; }));
        Run(connection->DisposeAsync());
    }
    // Equality also shows that disposing a connection which had already closed does not raise a
    // second notice.
    EXPECT_EQ(closeCount_, closes);
}

TEST_F(ConnectionFixture, SlowReaderReceivesEveryByte) {
    HubServerOptions options;
    options.fault = HubFault::SlowReader;
    options.echo = false;
    HubServer server(options);
    auto connection = Make(server);
    Start(connection);
    HubBytes payload(4096, 0x5A);
    constexpr int count = 64;
    auto sendAll = [&]() -> asio::awaitable<void> {
        for (int i = 0; i < count; ++i) {
            // All sends share one buffer. It may be changed here only because the previous send
            // has been awaited; the index in the first byte then lets the server's copy prove
            // order. In all, 64 messages of 4096 bytes make 256 KiB.
            payload[0] = static_cast<std::uint8_t>(i);
            co_await connection->SendCoreAsync(TdwMessage(EFrameType::MessageOne, payload));
        }
    };
    Run(sendAll());
    ASSERT_TRUE(server.WaitUntil([&] { return server.MessageCount() == count; }, 30s));
    auto messages = server.Messages();
    for (int i = 0; i < count; ++i) {
        ASSERT_EQ(messages[i].size(), payload.size());
        EXPECT_EQ(messages[i][0], i);
    }
    EXPECT_EQ(closeCount_, 0);
    Run(connection->DisposeAsync());
}

TEST_F(ConnectionFixture, TwoThreadsSendIntactFrames) {
    HubServerOptions options;
    options.echo = false;
    HubServer server(options);
    auto connection = Make(server);
    Start(connection);
    constexpr int perThread = 1000;
    // Each sender drives its coroutine on a private io_context, so the two threads really call
    // SendCoreAsync on the same connection at once. run() returns when the coroutine is done, and
    // get() then rethrows its failure, if any.
    auto sender = [&](std::uint8_t tag) {
        asio::io_context own;
        auto done = asio::co_spawn(own, [&]() -> asio::awaitable<void> {
            for (int i = 0; i < perThread; ++i) {
                // Sizes cycle from 1 to 300. Byte 0 is overwritten with the low byte of the index,
                // so the tag survives only in frames of two bytes or more.
                HubBytes payload(1 + i % 300, tag);
                payload[0] = static_cast<std::uint8_t>(i);
                co_await connection->SendCoreAsync(TdwMessage(EFrameType::MessageOne, payload));
            }
        }, asio::use_future);
        own.run();
        done.get();
    };
    std::thread a(sender, 0xA1), b(sender, 0xB2);
    a.join();
    b.join();
    ASSERT_TRUE(server.WaitUntil([&] { return server.MessageCount() == 2 * perThread; }));
    // Frames of the two senders may interleave, but each sender's own must stay in order, so the
    // next expected index is kept per sender.
    int next[2] = {0, 0};
    for (const auto& m : server.Messages()) {
        ASSERT_FALSE(m.empty());
        int who = m.size() > 1 ? (m[1] == 0xA1 ? 0 : 1) : -1;
        if (who < 0) {  // one-byte frames carry only the index
            continue;
        }
        // Steps over the indexes whose frame had one byte, as those were skipped above: 0, 300,
        // 600 and 900. After index 299 (300 bytes) the next tagged frame is 301, with 2 bytes and
        // a first byte of 301 - 256 = 45.
        int i = next[who]++;
        while (1 + i % 300 == 1) i = next[who]++;
        ASSERT_EQ(m.size(), static_cast<std::size_t>(1 + i % 300));
        EXPECT_EQ(m[0], static_cast<std::uint8_t>(i));
        for (std::size_t k = 1; k < m.size(); ++k) ASSERT_EQ(m[k], who == 0 ? 0xA1 : 0xB2);
    }
    Run(connection->DisposeAsync());
}

TEST_F(ConnectionFixture, SendsWhenNotActiveFail) {
    HubServer server;
    auto connection = Make(server);
    auto sendError = [&](bool command) {
        try {
            if (command) {
                Run(connection->SendCommandAsync(Protocol::CommandFactory::Get(3)));
            } else {
                HubBytes p{1};
                Run(connection->SendCoreAsync(TdwMessage(EFrameType::MessageOne, p)));
            }
        } catch (const InvalidOperationError& e) {
            return std::string(e.what());
        }
        return std::string("<no error>");
    };
    EXPECT_EQ(sendError(false), "The 'SendCoreAsyncCore' method cannot be called if the connection is not active.");
    EXPECT_EQ(sendError(true), "The 'SendCommandAsyncCore' method cannot be called if the connection is not active.");
    Start(connection);
    server.CloseAll();
    ASSERT_TRUE(WaitClosed());
    // An orderly close by the server counts as a normal end, so the notice carries no error.
    EXPECT_EQ(closeError_, nullptr);
    EXPECT_EQ(sendError(false), "The 'SendCoreAsyncCore' method cannot be called if the connection is not active.");
}

// A send that never suspends: written at once, or queued to a full output, whose wait for room
// ends when the server reads again; refused as SendCoreAsync is when not active.
TEST_F(ConnectionFixture, TrySendMessageWritesAtOnceOrQueuesToAFullOutput) {
    HubServerOptions options;
    options.echo = false;
    HubServer server(options);
    auto connection = Make(server);
    using SendNow = TidewireConnection::SendNow;
    Kestrune::Network::Async::PipeWriter output;
    HubBytes small{1, 2, 3};
    try {
        connection->TrySendMessage(small, output);
        ADD_FAILURE() << "sent before the start";
    } catch (const InvalidOperationError& e) {
        EXPECT_STREQ(e.what(), "The 'SendCoreAsyncCore' method cannot be called if the connection is not active.");
    }
    Start(connection);
    EXPECT_EQ(connection->TrySendMessage(small, output), SendNow::Sent);
    ASSERT_TRUE(server.WaitUntil([&] { return server.MessageCount() == 1; }));

    server.PauseReading(true);
    // Fills the output while the server is not reading. The cap of 4096 rounds, 256 MiB in total,
    // keeps the loop finite if Full never comes.
    HubBytes large(64 * 1024, 0x77);
    int count = 0;
    auto result = SendNow::Sent;
    while (result == SendNow::Sent && count < 4096) {
        result = connection->TrySendMessage(large, output);
        ++count;
    }
    ASSERT_EQ(result, SendNow::Full);
    // The callback runs on the connecting thread and hands its result to the test through the
    // promise. SendFailure is expected to give null when the wait ends because there is room
    // again.
    std::promise<std::exception_ptr> waited;
    output.FlushWaitAsync(asio::bind_executor(
        context_, [&](Kestrune::Network::Async::FlushResult r) { waited.set_value(TidewireConnection::SendFailure(r)); }));
    auto room = waited.get_future();
    EXPECT_EQ(room.wait_for(50ms), std::future_status::timeout);  // nothing is read
    server.PauseReading(false);
    ASSERT_EQ(room.wait_for(30s), std::future_status::ready);
    EXPECT_EQ(room.get(), nullptr);
    // Full still means the message was queued, so it must not be sent again. The total is the one
    // small message plus every round of the loop, including the last: if the fifth round gave
    // Full, six messages arrive.
    ASSERT_TRUE(server.WaitUntil([&] { return server.MessageCount() == 1u + count; }, 30s));
    EXPECT_EQ(server.Messages().back(), large);
    Run(connection->DisposeAsync());
}

TEST_F(ConnectionFixture, OversizedFrameClosesWithClearError) {
    HubServer server;
    auto connection = Make(server);
    Start(connection);
    // The length is stored seven bits to a byte, lowest first, so 80 80 80 01 is 1 << 21 =
    // 2097152. No body follows, which means the announced size alone must trigger the error.
    server.Send({0x01, 0x80, 0x80, 0x80, 0x01});  // 2 MiB announced
    ASSERT_TRUE(WaitClosed());
    EXPECT_THROW(std::rethrow_exception(closeError_), InvalidDataError);
    EXPECT_EQ(MessageOf(closeError_), "The message size of 2097152 bytes exceeds the maximum message size of 1048576 bytes.");
}

TEST_F(ConnectionFixture, LargestMessageArrives) {
    HubServer server;
    auto connection = Make(server);
    Start(connection);
    // The limit is inclusive: a payload of exactly MaximumMessageSize passes on the way out and
    // again when the server echoes it.
    HubBytes payload(TidewireConnection::MaximumMessageSize, 0x33);
    Run(connection->SendCoreAsync(TdwMessage(EFrameType::MessageOne, payload)));
    ASSERT_TRUE(messages_.Wait([&] { return received_.size() == 1; }));
    EXPECT_EQ(received_[0], payload);
    Run(connection->DisposeAsync());
}

TEST_F(ConnectionFixture, SecondStartDoesNotHang) {
    HubServer server;
    auto connection = Make(server);
    Start(connection);
    // The refused second start must leave the running connection as it was, which the state check
    // below confirms.
    EXPECT_EQ(StartError<InvalidOperationError>(connection),
              "The Tidewire.Client.TidewireConnection cannot be started if it is not in the Disconnected state.");
    EXPECT_EQ(connection->State(), Client::TidewireConnectionState::Connected);
    Run(connection->DisposeAsync());

    // A failed first start leaves the start lock free.
    HubServerOptions early;
    early.closeAfterGreeting = true;
    HubServer closing(early);
    auto retry = Make(closing);
    EXPECT_THROW(Start(retry), InvalidOperationError);
    // If the first failure had kept the lock, this call would wait until Run gave up with a
    // runtime_error instead of failing in the same way again.
    EXPECT_THROW(Start(retry), InvalidOperationError);
}

TEST_F(ConnectionFixture, RefusedConnectFailsWithSocketError) {
    // The server lives only inside the block. Its address outlasts it, so the connect goes to a
    // port where it no longer listens.
    asio::ip::tcp::endpoint endpoint;
    {
        HubServer server;
        endpoint = server.EndPoint();
    }
    auto connection = Make(endpoint);
    EXPECT_THROW(Start(connection), std::system_error);
    EXPECT_EQ(connection->State(), Client::TidewireConnectionState::Disconnected);
    Run(connection->DisposeAsync());
    EXPECT_EQ(closeCount_, 0);
}

TEST_F(ConnectionFixture, DisposeFromHandlerDoesNotBlock) {
    HubServer server;
    auto connection = Make(server);
    std::atomic<bool> returned{false};
    auto sub = connection->RegisterMethod(TdwMessage::METHOD_ID, [&](std::int32_t, std::span<const std::uint8_t>) -> asio::awaitable<void> {
        // Dispose must not wait for the receive loop here, because the loop is itself waiting for
        // this handler to return.
        connection->Dispose();  // on the connecting thread, inside the receive loop
        returned = true;
        co_return;
    });
    Start(connection);
    server.Send({0x01, 0x01, 0x09});
    ASSERT_TRUE(WaitClosed());
    EXPECT_TRUE(returned.load());
    EXPECT_EQ(closeError_, nullptr);
    EXPECT_TRUE(connection->IsDisposed());
    EXPECT_TRUE(server.WaitUntil([&] { return server.ClosedCount() == 1; }));
    EXPECT_THROW(Start(connection), ObjectDisposedError);
    EXPECT_THROW(connection->RegisterCommand({}), ObjectDisposedError);
    // Leaves time for a wrongly repeated close notice to arrive before the count is checked.
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(closeCount_, 1);
}

TEST_F(ConnectionFixture, HandlersAndSubscriptions) {
    HubServer server;
    auto connection = Make(server);
    std::atomic<int> extra{0};
    auto twice = [&](std::int32_t, std::span<const std::uint8_t>) -> asio::awaitable<void> {
        ++extra;
        co_return;
    };
    auto first = connection->RegisterMethod(TdwMessage::METHOD_ID, twice);
    // The returned subscription is dropped, yet the handler stays registered. Two messages to two
    // handlers give 4; after first.Dispose() the third message reaches only this one, giving 5.
    connection->RegisterMethod(TdwMessage::METHOD_ID, twice);
    std::atomic<int> atOnce{0};  // a handler done at once returns an empty awaitable
    connection->RegisterMethod(TdwMessage::METHOD_ID, [&](std::int32_t, std::span<const std::uint8_t>) {
        ++atOnce;
        return asio::awaitable<void>();
    });
    Start(connection);
    server.Send({0x01, 0x00, 0x01, 0x01, 0x05});  // empty message, then a 1-byte one
    ASSERT_TRUE(server.WaitUntil([&] { return extra.load() == 4; }));
    // Both messages are already recorded at this point, because the fixture's handler was
    // registered first, in Make, and runs before the ones added here.
    EXPECT_EQ(ReceivedCount(), 2u);
    EXPECT_TRUE(received_[0].empty());
    first.Dispose();
    server.Send({0x01, 0x00});
    ASSERT_TRUE(server.WaitUntil([&] { return extra.load() == 5; }));
    ASSERT_TRUE(messages_.Wait([&] { return received_.size() == 3; }));
    EXPECT_TRUE(server.WaitUntil([&] { return atOnce.load() == 3; }));
    Run(connection->DisposeAsync());
    ASSERT_TRUE(WaitClosed());
    EXPECT_EQ(closeError_, nullptr);
}

TEST_F(ConnectionFixture, FailingHandlerEndsTheLoop) {
    HubServer server;
    auto connection = Make(server);
    connection->RegisterMethod(TdwMessage::METHOD_ID, [](std::int32_t, std::span<const std::uint8_t> data) -> asio::awaitable<void> {
        // Reading data[0] needs a message that is not empty; both frames sent below carry one
        // byte.
        if (data[0] == 0xEE) throw std::runtime_error("handler failed");
        co_return;
    });
    Start(connection);
    server.Send({0x01, 0x01, 0xEE, 0x01, 0x01, 0x02});
    ASSERT_TRUE(WaitClosed());
    EXPECT_EQ(MessageOf(closeError_), "handler failed");
    EXPECT_EQ(ReceivedCount(), 1u);  // the fixture's handler ran first; the second frame was not delivered
}

}  // namespace
}  // namespace Tidewire::Tests
