#pragma once
// Baseline of the echo benchmarks: a bare blocking Asio client doing the hub greeting, then
// writing one message frame and reading its echo per iteration.
#include <cstdint>
#include <vector>

#include <asio.hpp>
#include <benchmark/benchmark.h>

#include "tests/support/hub_server/hub_server.h"

namespace KesBench {

inline void RunBareAsioEcho(benchmark::State& state) {
    Kestrune::Tests::HubServer server;
    asio::io_context io;
    asio::ip::tcp::socket socket(io);
    socket.connect(server.EndPoint());
    socket.set_option(asio::ip::tcp::no_delay(true));
    std::vector<std::uint8_t> greeting(64, 0);
    greeting[0] = 0xF0;
    asio::write(socket, asio::buffer(greeting));
    std::uint8_t ready[3];
    asio::read(socket, asio::buffer(ready));
    std::vector<std::uint8_t> frame{0x01};
    std::size_t n = static_cast<std::size_t>(state.range(0));
    do {
        std::uint8_t b = n & 0x7F;
        n >>= 7;
        frame.push_back(n ? (b | 0x80) : b);
    } while (n);
    frame.resize(frame.size() + static_cast<std::size_t>(state.range(0)), 0x42);
    std::vector<std::uint8_t> reply(frame.size());
    for (auto _ : state) {
        asio::write(socket, asio::buffer(frame));
        asio::read(socket, asio::buffer(reply));
    }
    state.SetItemsProcessed(state.iterations());
}

}  // namespace KesBench
