/*
 * Keeps the brightness values in one process-wide State, without calling a device. Reads and
 * writes of brightness pass Require() first, so a missing bridge is reported ahead of a bad value,
 * while the availability calls and Reset() skip that check.
 */
#include "engine/device/brightness_bridge.h"

#include <cmath>
#include <stdexcept>
#include <string>

#include "engine/device/device_error.h"

namespace Engine {
namespace {

struct State {
    bool available = true;
    int system = 255;
    float window = BrightnessBridge::kFollowSystem;
};

State& state() {
    static State s;
    return s;
}

void Require() {
    if (!state().available) throw DeviceBridgeError("the brightness bridge is not available on this device");
}

}  // namespace

bool BrightnessBridge::available() { return state().available; }
// Only the flag changes: the stored brightness values remain and can be read again once the bridge
// is back.
void BrightnessBridge::SetAvailable(bool available) { state().available = available; }

int BrightnessBridge::systemBrightness() {
    Require();
    return state().system;
}

void BrightnessBridge::SetSystemBrightness(int value) {
    Require();
    if (value < 0 || value > 255)
        throw std::invalid_argument("system brightness must be 0..255, got " + std::to_string(value));
    state().system = value;
}

float BrightnessBridge::windowBrightness() {
    Require();
    return state().window;
}

void BrightnessBridge::SetWindowBrightness(float value) {
    Require();
    // kFollowSystem lies outside the range, so it is let through by exact comparison before the
    // range test.
    if (value != kFollowSystem && !(value >= 0.0f && value <= 1.0f))
        throw std::invalid_argument("window brightness must be 0..1 or -1, got " + std::to_string(value));
    state().window = value;
}

void BrightnessBridge::Reset() { state() = State{}; }

}  // namespace Engine
