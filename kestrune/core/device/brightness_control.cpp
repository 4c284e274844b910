/*
 * Maps the device's 0..255 system brightness to 0..1 for reading, and passes a limited value to
 * the window for writing.
 */
#include "kestrune/core/device/brightness_control.h"

#include <cmath>
#include <stdexcept>

#include "engine/device/brightness_bridge.h"

namespace Kestrune {

void BrightnessControl::Init() { deviceOriginalBrightness = DoGetBrightness(); }

void BrightnessControl::Initialize() { Instance()->Init(); }

float BrightnessControl::DoGetBrightness() {
    return static_cast<float>(Engine::BrightnessBridge::systemBrightness()) / 255.0f;
}

void BrightnessControl::DoSetBrighness(float value) {
    // NaN fails both comparisons below, so without this check it would reach the bridge unchanged.
    if (std::isnan(value)) throw std::invalid_argument("BrightnessControl.DoSetBrighness: the brightness is not a number");
    if (value < 0)
        value = Engine::BrightnessBridge::kFollowSystem;
    else if (value > 1)
        value = 1;
    Engine::BrightnessBridge::SetWindowBrightness(value);
}

}  // namespace Kestrune
