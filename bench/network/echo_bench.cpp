// Loopback echo round trips per second through TidewireConnection, beside a bare Asio client
// speaking the same frames to the same echo server and an Asio client with the connection's
// thread structure. main/msg and pool/msg count the heap allocations per warm round trip of the
// connecting thread and of the pool's threads.
#include <benchmark/benchmark.h>

#include <asio/co_spawn.hpp>
#include <asio/connect.hpp>
#include <asio/io_context.hpp>
#include <asio/read.hpp>
#include <asio/thread_pool.hpp>
#include <asio/use_future.hpp>
#include <asio/write.hpp>
#include <atomic>
#include <future>

#include "kestrune/network/async/async_event.h"
#include "kestrune/network/tidewire/tidewire_connection.h"
#include "bench/network/alloc_counter.h"
#include "bench/support/bare_echo_client.h"
#include "bench/support/handoff_echo_client.h"
#include "tests/support/hub_server/hub_server.h"

namespace {

// The pool whose threads' allocations are counted into g_poolAllocations.
std::atomic<asio::thread_pool*> g_countedPool{nullptr};
std::atomic<std::atomic<long>*> g_poolAllocations{nullptr};

std::atomic<long>* PoolCounter() {
    auto* pool = g_countedPool.load(std::memory_order_acquire);
    return pool && pool->get_executor().running_in_this_thread() ? g_poolAllocations.load(std::memory_order_acquire) : nullptr;
}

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
    // The send's end comes back to the connecting thread (a future would be set by a thread of
    // Asio's system pool, a hop the connection does not make).
    bool sent = false;
    auto echo = [&] {
        sent = false;
        auto send = connection->SendCoreAsync(Tidewire::Protocol::TdwMessage(Tidewire::Protocol::EFrameType::MessageOne, payload));
        asio::co_spawn(context, std::move(send), [&](std::exception_ptr error) {
            if (error) std::rethrow_exception(error);
            sent = true;
        });
        ++expected;
        while (received->load() < expected || !sent) context.poll();  // the thread polls, as a frame drains
    };
    for (int i = 0; i < 100; ++i) echo();  // warms the pools and caches
    std::atomic<long> mainAllocations{0};
    std::atomic<long> poolAllocations{0};
    g_countedPool.store(&pool);
    g_poolAllocations.store(&poolAllocations);
    g_allocationCounterOf.store(&PoolCounter);
    t_allocationCounter = &mainAllocations;
    for (auto _ : state) echo();
    t_allocationCounter = nullptr;
    g_allocationCounterOf.store(nullptr);
    const auto perMessage = [&](const std::atomic<long>& n) {
        return static_cast<double>(n.load()) / static_cast<double>(state.iterations());
    };
    // The main thread's count includes this loop's co_spawn of each send.
    state.counters["main/msg"] = perMessage(mainAllocations);
    state.counters["pool/msg"] = perMessage(poolAllocations);
    state.SetItemsProcessed(state.iterations());
    auto dispose = asio::co_spawn(context, connection->DisposeAsync(), asio::use_future);
    while (dispose.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready) context.run_one();
    context.poll();
    pool.join();
}

void BM_EchoBareAsio(benchmark::State& state) { KesBench::RunBareAsioEcho(state); }

// The hand-off alone, with this benchmark's threads: two pool threads, a polling main thread.
void BM_EchoAsioHandOff(benchmark::State& state) {
    KesBench::RunHandOffEcho(state, 2, [](asio::io_context& main) { main.poll(); });
}

}  // namespace

BENCHMARK(BM_EchoBareAsio)->Arg(32)->Arg(1024)->UseRealTime();
BENCHMARK(BM_EchoAsioHandOff)->Arg(32)->Arg(1024)->UseRealTime();
BENCHMARK(BM_EchoTidewire)->Arg(32)->Arg(1024)->UseRealTime();
BENCHMARK_MAIN();
