/*
 * Exposes the current Runtime's TimeState, with constant defaults for reads when there is no
 * runtime, and checks the few values that callers may set. Nothing here advances the clocks. While
 * inFixedTimeStep is set, time and deltaTime switch to the fixed clock, so the same game code can
 * run in either kind of step.
 */
#include "engine/core/time.h"

#include <stdexcept>

#include "engine/core/runtime.h"

namespace Engine {

namespace {
const TimeState& State() {
    static const TimeState defaults;
    Runtime* rt = Runtime::TryCurrent();
    return rt ? rt->time() : defaults;
}
TimeState& MutableState() {
    return Runtime::Current().time();
}
}  // namespace

double Time::time() {
    return State().inFixedTimeStep ? State().fixedTime : State().time;
}
double Time::deltaTime() {
    return State().inFixedTimeStep ? State().fixedDeltaTime : State().deltaTime;
}
double Time::unscaledTime() {
    return State().unscaledTime;
}
double Time::unscaledDeltaTime() {
    return State().unscaledDeltaTime;
}
double Time::realtimeSinceStartup() {
    // Asks the runtime's clock at the moment of the call, not the stored realtimeSinceStartup, so
    // two reads in one frame can differ.
    Runtime* rt = Runtime::TryCurrent();
    return rt ? rt->clock().Now() : 0;
}
double Time::fixedTime() {
    return State().fixedTime;
}
double Time::fixedDeltaTime() {
    return State().fixedDeltaTime;
}
double Time::timeScale() {
    return State().timeScale;
}
int Time::frameCount() {
    return State().frameCount;
}
bool Time::inFixedTimeStep() {
    return State().inFixedTimeStep;
}

void Time::SetTimeScale(double scale) {
    // NaN fails the comparison too, so it is stored as 0, like a negative scale.
    MutableState().timeScale = scale > 0 ? scale : 0;
}

void Time::SetFixedDeltaTime(double seconds) {
    // The negated comparison also rejects NaN, which a plain seconds <= 0 test would let through.
    if (!(seconds > 0)) throw std::invalid_argument("fixedDeltaTime must be positive");
    MutableState().fixedDeltaTime = seconds;
}

void Time::SetMaximumDeltaTime(double seconds) {
    if (!(seconds > 0)) throw std::invalid_argument("maximumDeltaTime must be positive");
    MutableState().maximumDeltaTime = seconds;
}

}  // namespace Engine
