/*
 * Runs a TCP server on one io_context thread that reads a 64-byte greeting per connection, sends
 * the configured replies, then echoes messages or plays a fault. Accept starts Session::Run for
 * each socket; Run reads through ReadUntilClosed, which hands bytes to Parse, and answers go
 * through Write to Drain. Sockets and outboxes belong to the io thread, so calls from other
 * threads are posted to it. What the tests observe is read under the mutex.
 */
#include "tests/support/hub_server/hub_server.h"

#include <asio/co_spawn.hpp>
#include <asio/detached.hpp>
#include <asio/post.hpp>
#include <asio/read.hpp>
#include <asio/redirect_error.hpp>
#include <asio/steady_timer.hpp>
#include <asio/use_awaitable.hpp>
#include <asio/write.hpp>
#include <deque>

namespace Kestrune::Tests {

// Header 0x01, then the length in groups of 7 bits, lowest first, with the high bit set while more
// follow. A payload of 300 bytes starts 01 AC 02; an empty one still gets a length byte and gives
// 01 00.
Bytes MessageFrame(const Bytes& payload) {
    Bytes frame{0x01};
    std::size_t n = payload.size();
    do {
        const auto low = static_cast<std::uint8_t>(n & 0x7F);
        n >>= 7;
        frame.push_back(n ? (low | 0x80) : low);
    } while (n);
    frame.insert(frame.end(), payload.begin(), payload.end());
    return frame;
}

// An unknown name gives nullopt, which is distinct from "none".
std::optional<HubFault> ParseHubFault(const std::string& name) {
    if (name == "none") return HubFault::None;
    if (name == "close-mid-frame") return HubFault::CloseMidFrame;
    if (name == "header-above-3") return HubFault::HeaderAboveThree;
    if (name == "command-above-3") return HubFault::CommandCodeAboveThree;
    if (name == "silent") return HubFault::SilentAfterGreeting;
    if (name == "slow-reader") return HubFault::SlowReader;
    if (name == "reset") return HubFault::Reset;
    if (name == "ping-backlog") return HubFault::PingWhileBackedUp;
    return std::nullopt;
}

// Each coroutine that outlives its caller holds a shared_ptr to the session. The members have no
// lock because only the io thread touches them.
struct HubServer::Session : std::enable_shared_from_this<Session> {
    Session(HubServer& s, asio::ip::tcp::socket sock) : server(s), socket(std::move(sock)) {}

    HubServer& server;
    asio::ip::tcp::socket socket;
    // A deque, because Write may append while async_write still reads the front element; push_back
    // leaves references to existing elements valid.
    std::deque<Bytes> outbox;
    std::size_t outboxBytes = 0;  // queued, not yet written
    bool writing = false;

    // Starts a Drain only when none is running: two async_write operations on one socket could
    // interleave their bytes. Otherwise the running Drain picks up the new entry.
    void Write(Bytes bytes) {
        outboxBytes += bytes.size();
        outbox.push_back(std::move(bytes));
        if (writing) return;
        writing = true;
        asio::co_spawn(socket.get_executor(), Drain(shared_from_this()), asio::detached);
    }

    static asio::awaitable<void> Drain(std::shared_ptr<Session> self) {
        while (!self->outbox.empty()) {
            std::error_code ec;
            co_await asio::async_write(self->socket, asio::buffer(self->outbox.front()), asio::redirect_error(asio::use_awaitable, ec));
            // Subtracted only after the write ends, so the count includes the buffer in flight.
            self->outboxBytes -= self->outbox.front().size();
            self->outbox.pop_front();
            // After a failed write the rest of the queue is dropped, since the peer can no longer
            // receive it.
            if (ec) {
                self->outbox.clear();
                self->outboxBytes = 0;
                break;
            }
        }
        // Nothing suspends between finding the queue empty and this line, so no Write can slip in
        // and leave its bytes unsent.
        self->writing = false;
    }

    // Sends a command with code 2 and no payload at once and then per interval, until Run or a
    // reset closes the socket.
    static asio::awaitable<void> PingEvery(std::shared_ptr<Session> self, std::chrono::milliseconds interval) {
        while (self->socket.is_open()) {
            self->Write({0x00, 0x02, 0x00});
            co_await self->Sleep(interval);
        }
    }

    asio::awaitable<void> Sleep(std::chrono::milliseconds delay) {
        asio::steady_timer timer(socket.get_executor(), delay);
        std::error_code ec;
        co_await timer.async_wait(asio::redirect_error(asio::use_awaitable, ec));
    }

    // Parses frames at the start of `buffer`; returns false on a protocol error.
    bool Parse(Bytes& buffer) {
        // `at` marks the end of the last complete frame while `p` runs ahead. Leaving the loop
        // early keeps a partial frame in the buffer for the next call.
        std::size_t at = 0;
        for (;;) {
            std::size_t p = at;
            if (p >= buffer.size()) break;
            std::uint8_t h = buffer[p++];
            if (h > 3) return false;
            // Headers 0 and 2 are commands, 1 and 3 are messages; 2 and 3 carry two more bytes,
            // which are skipped.
            bool command = h == 0 || h == 2;
            if (h >= 2) p += 2;
            std::uint8_t code = 0;
            if (command) {
                if (p >= buffer.size()) break;
                code = buffer[p++];
            }
            std::uint32_t length = 0;
            int shift = 0;
            bool complete = false;
            // At most four length bytes are read, and the fourth ends the length whatever its high
            // bit, which limits it to 28 bits. AC 02 gives 44 + (2 << 7) = 300.
            for (int i = 0; i < 4 && p < buffer.size(); ++i) {
                std::uint8_t b = buffer[p++];
                length |= static_cast<std::uint32_t>(b & 0x7F) << shift;
                shift += 7;
                if ((b & 0x80) == 0 || i == 3) {
                    complete = true;
                    break;
                }
            }
            // `complete` must be tested first: after the two-byte skip `p` can lie past the end,
            // and the subtraction would wrap.
            if (!complete || buffer.size() - p < length) break;
            Bytes payload(buffer.begin() + static_cast<long>(p), buffer.begin() + static_cast<long>(p + length));
            at = p + length;
            if (command) {
                // Only code 3 is counted; other commands are consumed without effect.
                if (code == 3) server.Record([&] { ++server.pongs_; });
            } else {
                // Recorded before the echo leaves, so a client that has the echo finds it counted.
                Bytes echo = server.options_.echo ? MessageFrame(payload) : Bytes{};
                // The echo is built before this line because the payload is moved away here.
                server.Record([&] { server.messages_.push_back(std::move(payload)); });
                if (server.options_.echo) Write(std::move(echo));
            }
        }
        buffer.erase(buffer.begin(), buffer.begin() + static_cast<long>(at));
        return true;
    }

    // Resets the connection: the close that follows sends RST.
    void Reset() {
        std::error_code ec;
        // Lingering for zero seconds discards unsent data on close. A pending read then fails,
        // which lets the session's Run finish.
        socket.set_option(asio::socket_base::linger(true, 0), ec);
        socket.close(ec);
    }

    // Reads until the client closes, not while reading is paused; with `backlog`, a read waits
    // while more than that many bytes of echoes wait unsent (the server keeps pace with the
    // client's reading, no further).
    asio::awaitable<void> ReadUntilClosed(std::size_t chunk, std::chrono::milliseconds pause, bool parse, std::size_t backlog = 0) {
        Bytes buffer;
        Bytes piece(chunk);
        for (;;) {
            // Polls every millisecond. A socket closed meanwhile ends the wait, and the read below
            // then fails and ends the loop.
            while ((server.readingPaused_.load() || (backlog > 0 && outboxBytes > backlog)) && socket.is_open())
                co_await Sleep(std::chrono::milliseconds(1));
            std::error_code ec;
            std::size_t n = co_await socket.async_read_some(asio::buffer(piece), asio::redirect_error(asio::use_awaitable, ec));
            if (ec) break;
            // Without `parse` the bytes are read and dropped, so no message or pong is counted.
            if (parse) {
                buffer.insert(buffer.end(), piece.begin(), piece.begin() + static_cast<long>(n));
                if (!Parse(buffer)) break;
            }
            if (pause.count() > 0) co_await Sleep(pause);
        }
    }

    static asio::awaitable<void> Run(std::shared_ptr<Session> self) {
        auto& opts = self->server.options_;
        Bytes greeting(64);
        std::error_code ec;
        co_await asio::async_read(self->socket, asio::buffer(greeting), asio::redirect_error(asio::use_awaitable, ec));
        // Recorded even when the client closes early; the bytes that did not arrive stay zero.
        self->server.Record([&] { self->server.greetings_.push_back(greeting); });
        if (!ec && !opts.closeAfterGreeting) {
            if (opts.fault == HubFault::SilentAfterGreeting) {
                co_await self->ReadUntilClosed(4096, {}, false);
            } else {
                // Each part is a separate write with the delay in between, so a client can receive
                // a frame in pieces.
                for (std::size_t i = 0; i < opts.reply.size(); ++i) {
                    if (i > 0) co_await self->Sleep(opts.chunkDelay);
                    self->Write(opts.reply[i]);
                }
                switch (opts.fault) {
                    case HubFault::CloseMidFrame:
                        // Announces five payload bytes but delivers two. The pause lets Drain send
                        // them before the sending side is shut down; reading then goes on until
                        // the client closes.
                        self->Write({0x01, 0x05, 0xAA, 0xBB});
                        co_await self->Sleep(std::chrono::milliseconds(20));
                        self->socket.shutdown(asio::ip::tcp::socket::shutdown_send, ec);
                        co_await self->ReadUntilClosed(4096, {}, false);
                        break;
                    case HubFault::HeaderAboveThree:
                        // 5 lies outside the header values 0 to 3. The connection is kept open, so
                        // closing is up to the client.
                        self->Write({0x05, 0x00});
                        co_await self->ReadUntilClosed(4096, {}, false);
                        break;
                    case HubFault::CommandCodeAboveThree:
                        self->Write({0x00, 0x04, 0x00});
                        co_await self->ReadUntilClosed(4096, {}, false);
                        break;
                    case HubFault::Reset:
                        // Gives the replies time to leave, since the reset throws away what is
                        // still unsent.
                        co_await self->Sleep(std::chrono::milliseconds(20));
                        self->Reset();
                        break;
                    case HubFault::PingWhileBackedUp:
                        // Small buffers, so that the echoes back up in the outbox rather than in the kernel.
                        self->socket.set_option(asio::socket_base::receive_buffer_size(64 * 1024), ec);
                        self->socket.set_option(asio::socket_base::send_buffer_size(64 * 1024), ec);
                        asio::co_spawn(self->socket.get_executor(), PingEvery(self, std::chrono::milliseconds(200)), asio::detached);
                        // Reading stops while more than 256 KiB of output is queued, but the pings
                        // are queued regardless, behind the echoes.
                        co_await self->ReadUntilClosed(64 * 1024, {}, true, 256 * 1024);
                        break;
                    case HubFault::SlowReader:
                        // 256 bytes and then a pause of at least 1 ms: no more than about 256 KB
                        // per second.
                        co_await self->ReadUntilClosed(256, std::chrono::milliseconds(1), true);
                        break;
                    default:
                        co_await self->ReadUntilClosed(64 * 1024, {}, true);
                        break;
                }
            }
        }
        // Also ends a PingEvery loop, which checks for the open socket after each sleep.
        self->socket.close(ec);
        self->server.Record([&] { ++self->server.closed_; });
    }
};

HubServer::HubServer(HubServerOptions options)
    : options_(std::move(options)),
      acceptor_(io_, asio::ip::tcp::endpoint(asio::ip::make_address(options_.address), options_.port)) {
    // Read back from the socket because a configured port of 0 lets the system choose one.
    port_ = acceptor_.local_endpoint().port();
    // Must come before the thread starts: run() returns at once when the io_context has no work.
    Accept();
    thread_ = std::thread([this] { io_.run(); });
}

HubServer::~HubServer() {
    asio::post(io_, [this] {
        std::error_code ec;
        acceptor_.close(ec);
        for (auto& session : sessions_) session->socket.close(ec);
    });
    // Makes run() return without waiting for pending reads and timers, so an open connection
    // cannot hold up the join.
    io_.stop();
    if (thread_.joinable()) thread_.join();
}

asio::ip::tcp::endpoint HubServer::EndPoint() const { return {asio::ip::make_address(options_.address), port_}; }

void HubServer::Accept() {
    acceptor_.async_accept([this](std::error_code ec, asio::ip::tcp::socket socket) {
        // An error, such as the closed acceptor, ends the chain: no further accept is started.
        if (ec) return;
        auto session = std::make_shared<Session>(*this, std::move(socket));
        Record([&] { sessions_.push_back(session); });
        asio::co_spawn(io_, Session::Run(session), asio::detached);
        Accept();
    });
}

void HubServer::Notify() { changed_.notify_all(); }

// Counts every connection accepted so far, because ended sessions stay in the list.
std::size_t HubServer::ConnectionCount() const {
    std::lock_guard lock(mutex_);
    return sessions_.size();
}
std::size_t HubServer::ClosedCount() const {
    std::lock_guard lock(mutex_);
    return closed_;
}
// The index follows the order in which greetings were recorded, which can differ from the order of
// connecting. An index not reached yet gives empty bytes.
Bytes HubServer::Greeting(std::size_t session) const {
    std::lock_guard lock(mutex_);
    return session < greetings_.size() ? greetings_[session] : Bytes{};
}
std::vector<Bytes> HubServer::Messages() const {
    std::lock_guard lock(mutex_);
    return messages_;
}
std::size_t HubServer::MessageCount() const {
    std::lock_guard lock(mutex_);
    return messages_.size();
}
std::size_t HubServer::PongCount() const {
    std::lock_guard lock(mutex_);
    return pongs_;
}

// Sends the bytes as they are, to every open session; a message must already be framed, for
// instance by MessageFrame. The list is copied so that the lock is not held while writing.
void HubServer::Send(Bytes bytes) {
    asio::post(io_, [this, bytes = std::move(bytes)] {
        std::vector<std::shared_ptr<Session>> sessions;
        {
            std::lock_guard lock(mutex_);
            sessions = sessions_;
        }
        for (auto& session : sessions)
            if (session->socket.is_open()) session->Write(bytes);
    });
}

// Shuts down both directions instead of closing, so each session's read ends and its own Run
// closes the socket and counts it.
void HubServer::CloseAll() {
    asio::post(io_, [this] {
        std::vector<std::shared_ptr<Session>> sessions;
        {
            std::lock_guard lock(mutex_);
            sessions = sessions_;
        }
        std::error_code ec;
        for (auto& session : sessions) session->socket.shutdown(asio::ip::tcp::socket::shutdown_both, ec);
    });
}

// A read that is already waiting still takes one more piece; the pause applies from the next one.
void HubServer::PauseReading(bool paused) { readingPaused_.store(paused); }

void HubServer::ResetAll() {
    asio::post(io_, [this] {
        std::vector<std::shared_ptr<Session>> sessions;
        {
            std::lock_guard lock(mutex_);
            sessions = sessions_;
        }
        for (auto& session : sessions) session->Reset();
    });
}

// The condition runs without the mutex because the getters it may call lock it themselves. A
// change between the check and the wait can miss its notification, so each wait is capped at 10
// ms. The condition is tested at least once, even with a zero timeout.
bool HubServer::WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout) const {
    auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::unique_lock lock(mutex_);
        changed_.wait_until(lock, std::min(deadline, std::chrono::steady_clock::now() + std::chrono::milliseconds(10)));
    }
    return true;
}

// Blocks until the io thread ends. The joinable check here and in the destructor allows both to
// run in turn.
void HubServer::Wait() {
    if (thread_.joinable()) thread_.join();
}

}  // namespace Kestrune::Tests
