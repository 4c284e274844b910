/*
 * BeginFrame opens a frame and returns its length in seconds: the fixed-step clock just adds its
 * interval to a running total, while the steady-clock version may sleep before measuring from the
 * previous call.
 */
#include "engine/core/frame_clock.h"

#include <stdexcept>
#include <thread>

namespace Engine {

DeterministicClock::DeterministicClock(double frameInterval) : interval_(frameInterval) {
    // Negating the comparison also refuses NaN, which would pass a plain "<= 0" test.
    if (!(frameInterval > 0)) throw std::invalid_argument("frame interval must be positive");
}

double DeterministicClock::BeginFrame(int) {
    now_ += interval_;
    return interval_;
}

RealTimeClock::RealTimeClock() : start_(Clock::now()), lastFrame_(start_) {}

double RealTimeClock::BeginFrame(int targetFrameRate) {
    if (targetFrameRate > 0) {
        const auto due = lastFrame_ + std::chrono::duration_cast<Clock::duration>(
                                          std::chrono::duration<double>(1.0 / targetFrameRate));
        // At 50 frames per second this is 20 ms after the last frame began; a time already past
        // does not wait.
        std::this_thread::sleep_until(due);
    }
    const auto now = Clock::now();
    const double delta = std::chrono::duration<double>(now - lastFrame_).count();
    lastFrame_ = now;
    return delta;
}

double RealTimeClock::Now() const {
    return std::chrono::duration<double>(Clock::now() - start_).count();
}

}  // namespace Engine
