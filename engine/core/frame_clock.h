#pragma once
// Frame clocks: how much real time a frame took. The deterministic clock advances by a fixed
// interval and never sleeps (tests, CI); the real-time clock measures and honours a target rate.
#include <chrono>
#include <memory>

namespace Engine {

class FrameClock {
public:
    virtual ~FrameClock() = default;
    // Waits as needed for the next frame (targetFrameRate <= 0: no wait) and returns the real
    // seconds since the previous frame began (the first frame: since the clock was made).
    virtual double BeginFrame(int targetFrameRate) = 0;
    // Real seconds since the clock was made.
    virtual double Now() const = 0;
};

class DeterministicClock final : public FrameClock {
public:
    explicit DeterministicClock(double frameInterval = 1.0 / 60.0);
    double BeginFrame(int targetFrameRate) override;
    double Now() const override { return now_; }
    double frameInterval() const { return interval_; }

private:
    double interval_;
    double now_ = 0;
};

class RealTimeClock final : public FrameClock {
public:
    RealTimeClock();
    double BeginFrame(int targetFrameRate) override;
    double Now() const override;

private:
    using Clock = std::chrono::steady_clock;
    Clock::time_point start_;
    Clock::time_point lastFrame_;
};

}  // namespace Engine
