#pragma once
// Stand-in of the device's brightness bridge: the system brightness setting (0..255) and the
// brightness of the application's own window. Main thread only.
namespace Engine {

class BrightnessBridge {
public:
    static constexpr float kFollowSystem = -1.0f;

    // False makes every call below raise DeviceBridgeError, as on a device without the bridge.
    static bool available();
    static void SetAvailable(bool available);

    // The system setting "screen_brightness", 0..255.
    static int systemBrightness();
    // Stand-in control; throws std::invalid_argument outside 0..255.
    static void SetSystemBrightness(int value);

    // The window's brightness, 0..1, or kFollowSystem while it follows the system setting.
    static float windowBrightness();
    // Accepts 0..1 or kFollowSystem; throws std::invalid_argument otherwise (NaN included).
    static void SetWindowBrightness(float value);

    // Back to an available bridge, system brightness 255, window following the system.
    static void Reset();
};

}  // namespace Engine
