#pragma once
// Runtime: the engine instance. It owns the objects, the scenes, the clocks and the frame loop.
// One Runtime is current at a time (Runtime::Current()); the static facades (Time, Application,
// Screen, SceneManager access, Destroy) read it.
//
// One frame, in this order:
//   1. advance time (frame count, unscaled/scaled time, real time)
//   2. application events (injected focus and pause changes, in injection order)
//   3. drain the main-thread executor
//   4. pending Start calls, then fixed steps (accumulator, fixedDeltaTime, at most maxFixedSteps)
//   5. pending Start calls, then Update
//   6. routines, Update phase
//   7. hook slot FrameStage::Simulation (entity systems)
//   8. hook slot FrameStage::Animation
//   9. LateUpdate
//  10. hook slot FrameStage::Culling
//  11. hook slot FrameStage::Render
//  12. routines, end-of-frame phase
//  13. deferred destroys
// After the frame, a quit request runs OnApplicationQuit on every live behaviour and stops the loop.
//
// With the deterministic clock the main-thread executor drains deterministically: work reserved on
// it (catalog reads on the worker pool) is answered at the first drain after it began, so a run
// of the same content takes the same frames however loaded the machine is.
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/application.h"
#include "engine/core/frame_clock.h"
#include "engine/core/frame_hooks.h"
#include "engine/core/lifecycle.h"
#include "engine/core/scene_manager.h"
#include "engine/core/screen.h"
#include "engine/core/time.h"

namespace Engine {

class MainThreadExecutor;
class RoutineScheduler;

struct RuntimeOptions {
    // Seconds per frame of the deterministic clock (which also makes the main-thread drain
    // deterministic); 0 selects the real-time clock.
    double fixedFrameInterval = 1.0 / 60.0;
    double fixedDeltaTime = 0.02;
    int targetFrameRate = -1;
    std::string persistentDataPath;  // empty: $XDG_DATA_HOME/<productName> or ~/.local/share/<productName>
    std::string dataPath;            // empty: the working directory
    std::string productName = "Engine";
    int screenWidth = 1280;
    int screenHeight = 720;
};

class Runtime {
public:
    explicit Runtime(RuntimeOptions options = {});
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    // The current runtime; throws std::logic_error when none exists.
    static Runtime& Current();
    static Runtime* TryCurrent();

    // Runs one frame. Returns false once the loop has stopped (quit).
    bool Step();
    // Runs up to n frames; returns the number run.
    int RunFrames(int n);
    // Runs until quit; returns the number of frames run.
    int Run();
    bool running() const { return !stopped_; }

    SceneManager& scenes() { return *scenes_; }
    Lifecycle& lifecycle() { return *lifecycle_; }
    FrameHooks& hooks() { return hooks_; }
    TimeState& time() { return time_; }
    ApplicationState& application() { return app_; }
    ScreenState& screen() { return screen_; }
    FrameClock& clock() { return *clock_; }
    MainThreadExecutor& executor();
    RoutineScheduler& routines();

    void RequestQuit();
    void InjectFocus(bool hasFocus);
    void InjectPause(bool paused);

private:
    void AdvanceTime();
    void DeliverApplicationEvents();
    void RunFixedSteps();
    void Quit();

    std::unique_ptr<FrameClock> clock_;
    std::unique_ptr<Lifecycle> lifecycle_;
    std::unique_ptr<SceneManager> scenes_;
    std::unique_ptr<RoutineScheduler> routines_;
    FrameHooks hooks_;
    TimeState time_;
    ApplicationState app_;
    ScreenState screen_;
    double fixedAccumulator_ = 0;
    bool stopped_ = false;

    struct AppEvent {
        bool isFocus;
        bool value;
    };
    std::mutex eventsMutex_;
    std::vector<AppEvent> events_;
    std::vector<AppEvent> eventBatch_;
    Runtime* previous_ = nullptr;
    bool previousDeterministic_ = false;
};

// Destroys a game object (with its children) or a component at the end of the frame. Its
// behaviours stop receiving per-frame calls at once; Ref handles read null after the frame.
void Destroy(Object* object);
// Destroys now: OnDisable and OnDestroy run, then Ref handles read null.
void DestroyImmediate(Object* object);
// Keeps the root of the object's hierarchy across single scene loads.
void DontDestroyOnLoad(Object* object);

}  // namespace Engine
