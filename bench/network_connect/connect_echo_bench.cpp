// Loopback echo round trips through KesConnect (Send, the hub connection, "Network.OnReceive" in
// Lua) beside a bare Asio client speaking the same frames to the same echo server. Time per
// iteration is the round-trip latency; items per second the message rate. The KesConnect side
// polls its main-thread executor as the frame loop does, and never blocks on it. allocs/msg counts
// the heap allocations of the main and network threads per warm round trip (the server's are
// left out), main/msg and net/msg each thread's.
#include <benchmark/benchmark.h>

#include <asio/co_spawn.hpp>
#include <asio/connect.hpp>
#include <asio/executor_work_guard.hpp>
#include <asio/io_context.hpp>
#include <asio/post.hpp>
#include <asio/read.hpp>
#include <asio/thread_pool.hpp>
#include <asio/write.hpp>
#include <atomic>
#include <functional>
#include <future>

#include "engine/script/lua_vm.h"
#include "engine/types/type_registry.h"
#include "kestrune/network/connect/connect_bindings.h"
#include "kestrune/network/connect/kes_connect.h"
#include "kestrune/network/connect/script_functions.h"
#include "bench/network/alloc_counter.h"
#include "bench/support/bare_echo_client.h"
#include "bench/support/handoff_echo_client.h"
#include "tests/support/hub_server/hub_server.h"

namespace {

using Kestrune::Network::KesConnect;

void BM_EchoKesConnect(benchmark::State& state) {
    Kestrune::Tests::HubServer server;
    asio::io_context main;
    auto guard = asio::make_work_guard(main);
    asio::thread_pool pool(1);  // the network thread, as KesConnect::New() uses
    Engine::TypeRegistry registry;
    Kestrune::Network::RegisterConnectScriptBindings(registry);
    Engine::Script::LuaVM vm;
    vm.RegisterTypes(registry);
    long received = 0;
    bool connected = false;
    vm.SetGlobal("Received", std::function<void()>([&] { ++received; }));
    vm.SetGlobal("Connected", std::function<void()>([&] { connected = true; }));
    vm.DoString(R"(
        Network = {}
        function Network.OnConnect() Connected() end
        function Network.OnReceive(buffer) if buffer:ReadByte() == 0x42 then Received() end end
    )");
    Kestrune::Network::SetScriptFunctionResolver([&vm](std::string_view name) { return vm.GetFunction(name); });
    auto connect = KesConnect::Create(main.get_executor(), pool.get_executor());
    connect->Connect("tcp://127.0.0.1:" + std::to_string(server.Port()));
    while (!connected) main.run_one();

    std::vector<std::uint8_t> payload(static_cast<std::size_t>(state.range(0)), 0x42);
    long expected = 0;
    auto echo = [&] {
        connect->Send(payload);
        ++expected;
        while (received < expected) main.poll();  // the main thread polls, as a frame drains
    };
    for (int i = 0; i < 100; ++i) echo();  // warms the pools and caches
    std::atomic<long> mainAllocations{0};
    std::atomic<long> networkAllocations{0};
    auto count = [&](std::atomic<long>* counter) {
        std::promise<void> counting;
        asio::post(pool, [&] {
            t_allocationCounter = counter;
            counting.set_value();
        });
        counting.get_future().wait();
    };
    count(&networkAllocations);
    t_allocationCounter = &mainAllocations;
    for (auto _ : state) echo();
    t_allocationCounter = nullptr;
    count(nullptr);
    const auto perMessage = [&](const std::atomic<long>& n) {
        return static_cast<double>(n.load()) / static_cast<double>(state.iterations());
    };
    state.counters["allocs/msg"] = perMessage(mainAllocations) + perMessage(networkAllocations);
    state.counters["main/msg"] = perMessage(mainAllocations);
    state.counters["net/msg"] = perMessage(networkAllocations);
    state.SetItemsProcessed(state.iterations());
    bool closed = false;
    asio::co_spawn(main, connect->DisconnectAsync(), [&](std::exception_ptr) { closed = true; });
    while (!closed) main.run_one();
    connect->Dispose();
    guard.reset();
    main.run();
    pool.join();
    connect.reset();
    Kestrune::Network::SetScriptFunctionResolver(nullptr);
}

void BM_EchoBareAsio(benchmark::State& state) { KesBench::RunBareAsioEcho(state); }

// The hand-off alone, with this benchmark's threads: one network thread, a polling main thread.
void BM_EchoAsioHandOff(benchmark::State& state) {
    KesBench::RunHandOffEcho(state, 1, [](asio::io_context& main) { main.poll(); });
}

}  // namespace

BENCHMARK(BM_EchoBareAsio)->Arg(32)->Arg(1024)->UseRealTime();
BENCHMARK(BM_EchoAsioHandOff)->Arg(32)->Arg(1024)->UseRealTime();
BENCHMARK(BM_EchoKesConnect)->Arg(32)->Arg(1024)->UseRealTime();
BENCHMARK_MAIN();
