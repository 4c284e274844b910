#pragma once
// Time: the frame's clocks, read through static accessors (from the current Runtime).
namespace Engine {

struct TimeState {
    double time = 0;       // scaled game time at the start of this frame
    double deltaTime = 0;  // scaled seconds since the previous frame
    double unscaledTime = 0;
    double unscaledDeltaTime = 0;
    double realtimeSinceStartup = 0;
    double fixedTime = 0;
    double fixedDeltaTime = 0.02;
    double maximumDeltaTime = 1.0 / 3.0;  // longest frame the game clocks accept
    double timeScale = 1;
    int maxFixedSteps = 8;  // per frame; extra accumulated time is dropped
    int frameCount = 0;     // number of the frame being run, from 1
    bool inFixedTimeStep = false;
};

class Time {
public:
    static double time();
    static double deltaTime();  // fixedDeltaTime inside FixedUpdate
    static double unscaledTime();
    static double unscaledDeltaTime();
    static double realtimeSinceStartup();
    static double fixedTime();
    static double fixedDeltaTime();
    static double timeScale();
    static int frameCount();
    static bool inFixedTimeStep();

    static void SetTimeScale(double scale);         // clamped to >= 0
    static void SetFixedDeltaTime(double seconds);  // throws std::invalid_argument unless > 0
    static void SetMaximumDeltaTime(double seconds);
};

}  // namespace Engine
