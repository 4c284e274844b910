#pragma once
// Second reference of the echo benchmarks: an Asio client with the hub connection's thread
// structure and none of its code. The socket lives on a strand of `pool` with a read always
// pending; the connecting thread writes each frame with one non-blocking write and waits on its
// own io_context, to which every read completion is posted. It measures what the thread hand-off
// itself costs (the reactor's wake-ups, the post, the scheduler), so that the hub connection's
// figure can be read against what Asio and the kernel leave.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include <asio.hpp>
#include <benchmark/benchmark.h>

#include "tests/support/hub_server/hub_server.h"

namespace KesBench {

// `Pump` drives the connecting thread's io_context until the echo has arrived: run_one (blocking)
// or poll (the frame loop's way).
template <class Pump>
void RunHandOffEcho(benchmark::State& state, std::size_t poolThreads, Pump pump) {
    Kestrune::Tests::HubServer server;
    asio::io_context main;
    auto guard = asio::make_work_guard(main);
    asio::thread_pool pool(poolThreads);
    using Strand = asio::strand<asio::any_io_executor>;
    asio::basic_stream_socket<asio::ip::tcp, Strand> socket(asio::make_strand(asio::any_io_executor(pool.get_executor())));
    socket.connect(server.EndPoint());
    socket.set_option(asio::ip::tcp::no_delay(true));
    std::vector<std::uint8_t> greeting(64, 0);
    greeting[0] = 0xF0;
    asio::write(socket, asio::buffer(greeting));
    std::uint8_t ready[3];
    asio::read(socket, asio::buffer(ready));
    socket.non_blocking(true);

    std::vector<std::uint8_t> frame{0x01};
    std::size_t n = static_cast<std::size_t>(state.range(0));
    do {
        std::uint8_t b = n & 0x7F;
        n >>= 7;
        frame.push_back(n ? (b | 0x80) : b);
    } while (n);
    frame.resize(frame.size() + static_cast<std::size_t>(state.range(0)), 0x42);

    std::size_t received = 0;  // main thread only
    std::vector<std::uint8_t> incoming(64 * 1024);
    std::mutex socketLock;
    std::function<void()> read = [&] {
        socket.async_read_some(asio::buffer(incoming), [&](std::error_code ec, std::size_t got) {
            if (ec) return;
            asio::post(main, [&, got] { received += got; });
            read();
        });
    };
    asio::dispatch(socket.get_executor(), [&] { read(); });

    std::size_t expected = 0;
    for (auto _ : state) {
        {
            std::lock_guard lock(socketLock);
            std::error_code ec;
            std::size_t sent = socket.write_some(asio::buffer(frame), ec);
            if (ec || sent != frame.size()) asio::write(socket, asio::buffer(frame.data() + sent, frame.size() - sent));
        }
        expected += frame.size();
        while (received < expected) pump(main);
    }
    state.SetItemsProcessed(state.iterations());
    asio::post(socket.get_executor(), [&] {
        std::error_code ignored;
        socket.close(ignored);
    });
    pool.join();
    guard.reset();
    main.run();
}

}  // namespace KesBench
