#pragma once
// Screen width for a 720-line resolution, and the frame-rate control start-up uses.
#include <utility>

namespace Kestrune {

class CalculateScreen {
public:
    CalculateScreen() = delete;
    // (screen width / screen height x 720, truncated; 720). The argument is not used.
    static std::pair<int, int> GetResolution(int type = 0);
    static int CalculateScreenWidth(int height);
    // Full screen at GetResolution's size. The arguments are not used.
    static void UpdateResolution(int resolution = 0, bool isRefresh = false);
};

class FPSControl {
public:
    FPSControl() = delete;
    static void SetFrameRate(int fps);
    static int GetDefaultFrameRate() { return 30; }
};

}  // namespace Kestrune
