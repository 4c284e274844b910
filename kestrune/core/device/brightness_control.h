#pragma once
// BrightnessControl: reads the system screen brightness and sets the brightness of the
// application's window through the device's brightness bridge.
#include "kestrune/core/base/mono_singleton.h"

namespace Kestrune {

class BrightnessControl final : public MonoSingleton<BrightnessControl> {
public:
    // deviceOriginalBrightness := DoGetBrightness().
    void Init();
    // Init on the singleton instance.
    static void Initialize();

    // The system setting "screen_brightness" (0..255) / 255. Throws Engine::DeviceBridgeError
    // when the bridge is missing.
    float DoGetBrightness();
    // Sets the window's brightness: clamped to 0..1, a negative value follows the system
    // setting. Throws std::invalid_argument for NaN, Engine::DeviceBridgeError when the bridge
    // is missing.
    void DoSetBrighness(float value);

    float deviceOriginalBrightness = 1.0f;
};

}  // namespace Kestrune
