#pragma once
// A hub-protocol server for tests and the demo, on its own thread: reads the 64-byte greeting,
// answers with configurable bytes (Ready by default), then echoes every message as MessageOne,
// counts Pongs, and can play one fault mode.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <asio/io_context.hpp>
#include <asio/ip/tcp.hpp>

namespace Kestrune::Tests {

enum class HubFault {
    None,
    CloseMidFrame,          // after Ready: half a message frame, then a clean close
    HeaderAboveThree,       // after Ready: a frame with header byte 5
    CommandCodeAboveThree,  // after Ready: command 00 04 00
    SilentAfterGreeting,    // reads the greeting and never answers
    SlowReader,             // reads in small pieces with pauses
    Reset,                  // after Ready: resets the connection (RST)
    PingWhileBackedUp,      // after Ready: a Ping every 200 ms; reads only while < 256 KiB of echoes wait
};

// Parses a fault name ("none", "close-mid-frame", "header-above-3", "command-above-3", "silent",
// "slow-reader", "reset", "ping-backlog").
std::optional<HubFault> ParseHubFault(const std::string& name);

using Bytes = std::vector<std::uint8_t>;

// A message frame as the server writes it: header 0x01, the payload length as a 7-bit varint, the payload.
Bytes MessageFrame(const Bytes& payload);

struct HubServerOptions {
    // Written after the greeting, one chunk per write with `chunkDelay` between chunks.
    std::vector<Bytes> reply{{0x00, 0x01, 0x00}};
    std::chrono::milliseconds chunkDelay{30};
    HubFault fault = HubFault::None;
    bool closeAfterGreeting = false;  // close without answering
    bool echo = true;
    std::string address = "127.0.0.1";
    std::uint16_t port = 0;  // 0: any free port
};

class HubServer {
public:
    explicit HubServer(HubServerOptions options = {});
    ~HubServer();
    HubServer(const HubServer&) = delete;
    HubServer& operator=(const HubServer&) = delete;

    std::uint16_t Port() const { return port_; }
    asio::ip::tcp::endpoint EndPoint() const;

    std::size_t ConnectionCount() const;
    std::size_t ClosedCount() const;  // sessions whose client side has closed
    Bytes Greeting(std::size_t session = 0) const;
    std::vector<Bytes> Messages() const;
    std::size_t MessageCount() const;
    std::size_t PongCount() const;

    // Writes raw bytes to every open session.
    void Send(Bytes bytes);
    // Closes every session cleanly.
    void CloseAll();
    // Resets every session (RST).
    void ResetAll();
    // While paused, sessions read nothing after the greeting, so the client's sends back up.
    void PauseReading(bool paused);

    // Waits until `condition` holds (checked on every change) or `timeout` passes.
    bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout = std::chrono::seconds(10)) const;

    // Runs until the process is stopped (the sample server).
    void Wait();

private:
    struct Session;
    void Accept();
    void Notify();
    template <class F>
    void Record(F&& change) {
        {
            std::lock_guard lock(mutex_);
            change();
        }
        Notify();
    }

    HubServerOptions options_;
    asio::io_context io_;
    asio::ip::tcp::acceptor acceptor_;
    std::uint16_t port_ = 0;
    std::thread thread_;

    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::vector<std::shared_ptr<Session>> sessions_;
    std::vector<Bytes> greetings_;
    std::vector<Bytes> messages_;
    std::size_t pongs_ = 0;
    std::size_t closed_ = 0;
    std::atomic<bool> readingPaused_{false};
};

}  // namespace Kestrune::Tests
