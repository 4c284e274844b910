#pragma once
// Drives a main-thread executor from the test thread until a condition holds.
#include <chrono>
#include <functional>
#include <thread>

#include "engine/async/main_thread_executor.h"

namespace Engine::Testing {

// Drains once per millisecond until done() or 30 seconds of real time; returns done().
inline bool DrainUntil(MainThreadExecutor& executor, const std::function<bool()>& done) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!done() && std::chrono::steady_clock::now() < limit) {
        executor.Drain();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
}

}  // namespace Engine::Testing
