#pragma once
// A Lua VM with the connection's bindings, its functions resolved for KesConnect, the engine log
// captured, and a pump of the main-thread executor.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "engine/async/main_thread_executor.h"
#include "engine/content/asset_loader.h"
#include "engine/log/log_capture.h"
#include "engine/script/class_stack.h"
#include "engine/script/lua_vm.h"
#include "engine/types/type_registry.h"
#include "kestrune/network/connect/kes_connect.h"
#include "kestrune/network/connect/script_functions.h"
#include "kestrune/integration/registration/application_types.h"

namespace Kestrune::Network::Tests {

using namespace std::chrono_literals;

class LuaConnectFixture : public ::testing::Test {
protected:
    LuaConnectFixture() {
        Engine::MainThread().SetMainThread();
        RegisterApplicationTypes(registry_, loaders_);
        vm_.RegisterTypes(registry_);
        vm_.SetGlobal("OnMainThread", std::function<bool()>([] { return Engine::MainThread().IsMainThread(); }));
        SetScriptFunctionResolver([this](std::string_view name) { return vm_.GetFunction(name); });
    }
    ~LuaConnectFixture() override {
        std::shared_ptr<KesConnect> conn = ScriptConnection();
        vm_.DoString("if conn then conn:Dispose() end");
        // The dispose runs on the worker pool and the receive loop on this thread: pump until
        // every hub connection has ended, so that no socket outlives the executors at exit.
        if (conn && !PumpUntil([&] { return !conn->HasLiveConnections(); }, 10s))
            ADD_FAILURE() << "the connection's dispose did not finish";
        PumpFor(50ms);
        SetScriptFunctionResolver(nullptr);
    }

    // Drains the main-thread executor until `condition` holds or `timeout` passes.
    bool PumpUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout = 10s) {
        auto deadline = std::chrono::steady_clock::now() + timeout;
        while (!condition()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            Engine::MainThread().Drain();
            std::this_thread::sleep_for(1ms);
        }
        return true;
    }
    void PumpFor(std::chrono::milliseconds duration) {
        PumpUntil([] { return false; }, duration);
    }

    void Run(const std::string& code) { vm_.DoString(code); }
    // The script's global `conn`; null when it is not a KesConnect.
    std::shared_ptr<KesConnect> ScriptConnection() {
        try {
            if (!Eval<bool>("conn ~= nil")) return nullptr;
            return vm_.GetTable("_G").Get<std::shared_ptr<KesConnect>>("conn");
        } catch (...) {
            return nullptr;
        }
    }
    template <class T>
    T Eval(const std::string& expression) {
        auto results = vm_.DoString("return " + expression);
        lua_State* L = vm_.State();
        results.at(0).Push(L);
        T value = Engine::Script::Get<T>(L, -1);
        lua_pop(L, 1);
        return value;
    }
    // The events the script's callbacks appended to `events`, joined by spaces.
    std::string Events() { return Eval<std::string>("table.concat(events, ' ')"); }

    // The callbacks of a script that records what it is told.
    void LoadRecorder() {
        Run(R"(
            events = {}
            offMain = 0
            local function note(name) events[#events + 1] = name; if not OnMainThread() then offMain = offMain + 1 end end
            Network = {}
            function Network.OnConnect() note("connect") end
            function Network.OnConnectFailed() note("failed") end
            function Network.OnDisconnect() note("disconnect") end
            function Network.OnReceive(buffer) note("receive:" .. buffer.length) end
        )");
    }

    Engine::LogCapture log_;
    Engine::TypeRegistry registry_;
    Engine::AssetLoaderRegistry loaders_;
    Engine::Script::LuaVM vm_;
};

}  // namespace Kestrune::Network::Tests
