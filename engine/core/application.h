#pragma once
// Application: process facts and requests, read through static accessors (current Runtime).
#include <string>

namespace Engine {

enum class RuntimePlatform { LinuxPlayer = 13, LinuxEditor = 16 };

struct ApplicationState {
    bool isPlaying = false;
    bool isFocused = true;
    bool isPaused = false;
    bool quitRequested = false;
    int targetFrameRate = -1;  // <= 0: as fast as possible
    RuntimePlatform platform = RuntimePlatform::LinuxPlayer;
    std::string persistentDataPath;
    std::string dataPath;
    std::string productName;
    std::string operatingSystem;  // empty: the running kernel's name
};

class Application {
public:
    static bool isPlaying();
    static bool isFocused();
    static RuntimePlatform platform();
    static std::string persistentDataPath();
    static std::string dataPath();
    static std::string productName();
    static int targetFrameRate();
    static void SetTargetFrameRate(int fps);
    // The state's operatingSystem when set, else "Linux <release>" of the running kernel.
    static std::string operatingSystem();
    // The login name of the process owner ("" when unknown).
    static std::string userName();

    // Asks the loop to stop after the current frame (OnApplicationQuit runs then).
    static void Quit();

    // Injected application events, delivered at the next frame's application-events stage.
    static void InjectFocus(bool hasFocus);
    static void InjectPause(bool paused);
};

}  // namespace Engine
