// Loopback echo round trips per second through TidewireConnection, beside a bare Asio client
// speaking the same frames to the same echo server.
#include <benchmark/benchmark.h>

#include <asio/co_spawn.hpp>
#include <asio/connect.hpp>
#include <asio/io_context.hpp>
#include <asio/read.hpp>
#include <asio/thread_pool.hpp>
#include <asio/use_future.hpp>
#include <asio/write.hpp>
#include <future>

#include "kestrune/network/async/async_event.h"
#include "kestrune/network/tidewire/tidewire_connection.h"
#include "bench/support/bare_echo_client.h"
#include "tests/support/hub_server/hub_server.h"

namespace {

void BM_EchoTidewire(benchmark::State& state) {
    Kestrune::Tests::HubServer server;
    asio::io_context context;
    asio::thread_pool pool(2);
    auto connection = Tidewire::Client::TidewireConnection::Create(server.EndPoint(), context.get_executor(), pool.get_executor());
    auto received = std::make_shared<std::atomic<long>>(0);
    auto signal = std::make_shared<Kestrune::Network::Async::AsyncEvent>();
    connection->RegisterMethod(Tidewire::Protocol::TdwMessage::METHOD_ID,
                               [received](std::int32_t, std::span<const std::uint8_t>) -> asio::awaitable<void> {
                                   ++*received;
                                   co_return;
                               });
    std::vector<std::uint8_t> payload(static_cast<std::size_t>(state.range(0)), 0x42);
    auto start = asio::co_spawn(context, connection->StartAsync(), asio::use_future);
    while (start.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready) context.run_one();
    start.get();
    long expected = 0;
    for (auto _ : state) {
        auto send = asio::co_spawn(context, connection->SendCoreAsync(Tidewire::Protocol::TdwMessage(Tidewire::Protocol::EFrameType::MessageOne, payload)), asio::use_future);
        ++expected;
        while (received->load() < expected) context.run_one();
        send.get();
    }
    state.SetItemsProcessed(state.iterations());
    auto dispose = asio::co_spawn(context, connection->DisposeAsync(), asio::use_future);
    while (dispose.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready) context.run_one();
    context.poll();
    pool.join();
}

void BM_EchoBareAsio(benchmark::State& state) { KesBench::RunBareAsioEcho(state); }

}  // namespace

BENCHMARK(BM_EchoBareAsio)->Arg(32)->Arg(1024)->UseRealTime();
BENCHMARK(BM_EchoTidewire)->Arg(32)->Arg(1024)->UseRealTime();
BENCHMARK_MAIN();
