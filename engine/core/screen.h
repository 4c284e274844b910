/*
 * Declares the display state as a plain struct with ready defaults, and a class of static
 * accessors over it. A new state describes a 1280 by 720 window in landscape left, with
 * autorotation allowed to both landscape sides and to neither portrait one.
 */
#pragma once
// Screen: the (virtual) display, read through static accessors (current Runtime).
namespace Engine {

enum class ScreenOrientation {
    Portrait = 1,
    PortraitUpsideDown = 2,
    LandscapeLeft = 3,
    LandscapeRight = 4,
    // The autorotateTo flags are stored separately, and choosing this value does not change them.
    AutoRotation = 5,
};

// Both named values are negative, so they share one int with timeouts of zero or more without
// clashing.
struct SleepTimeout {
    static constexpr int NeverSleep = -1;
    static constexpr int SystemSetting = -2;
};

// These initialisers also answer reads made while no runtime is current.
struct ScreenState {
    int width = 1280;
    int height = 720;
    bool fullScreen = false;
    int sleepTimeout = SleepTimeout::SystemSetting;
    ScreenOrientation orientation = ScreenOrientation::LandscapeLeft;
    bool autorotateToPortrait = false;
    bool autorotateToPortraitUpsideDown = false;
    bool autorotateToLandscapeLeft = true;
    bool autorotateToLandscapeRight = true;
};

class Screen {
public:
    static int width();
    static int height();
    static bool fullScreen();
    // Ignored (false) unless both sizes are positive.
    static bool SetResolution(int width, int height, bool fullScreen);
    static int sleepTimeout();
    static void SetSleepTimeout(int value);
    static ScreenOrientation orientation();
    static void SetOrientation(ScreenOrientation orientation);
    static bool autorotateToPortrait();
    static bool autorotateToPortraitUpsideDown();
    static bool autorotateToLandscapeLeft();
    static bool autorotateToLandscapeRight();
    static void SetAutorotateToPortrait(bool v);
    static void SetAutorotateToPortraitUpsideDown(bool v);
    static void SetAutorotateToLandscapeLeft(bool v);
    static void SetAutorotateToLandscapeRight(bool v);
};

}  // namespace Engine
