/*
 * Builds the engine instance and drives its frames. Step advances the clock first, because the
 * fixed steps and routines use the values it computes, then delivers queued events, runs
 * behaviours, routines and hooks, and flushes deferred destroys near the end so that objects
 * marked during the frame stay readable in it. The constructor makes the instance current and the
 * destructor restores the former one, so nested runtimes must end in reverse order. Focus and
 * pause changes pass through a mutex-guarded queue.
 */
#include "engine/core/runtime.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "engine/async/main_thread_executor.h"
#include "engine/async/routine_scheduler.h"
#include "engine/core/core_types.h"
#include "engine/core/scene.h"
#include "engine/types/type_registry.h"

namespace Engine {

namespace {
Runtime* g_current = nullptr;

// A variable that is set but empty counts as unset. With neither variable usable, the path falls
// back to the system's temporary directory.
std::string DefaultPersistentPath(const std::string& product) {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/" + product;
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::string(home) + "/.local/share/" + product;
    return (std::filesystem::temp_directory_path() / product).string();
}
}  // namespace

Runtime::Runtime(RuntimeOptions options)
    : lifecycle_(std::make_unique<Lifecycle>()),
      scenes_(std::make_unique<SceneManager>()),
      routines_(std::make_unique<RoutineScheduler>()) {
    if (options.fixedFrameInterval > 0)
        clock_ = std::make_unique<DeterministicClock>(options.fixedFrameInterval);
    else
        clock_ = std::make_unique<RealTimeClock>();
    // The negated test also rejects NaN. Throwing here, before the current pointer changes, leaves
    // any former runtime current.
    if (!(options.fixedDeltaTime > 0)) throw std::invalid_argument("fixedDeltaTime must be positive");
    time_.fixedDeltaTime = options.fixedDeltaTime;
    app_.targetFrameRate = options.targetFrameRate;
    app_.productName = options.productName;
    app_.persistentDataPath = options.persistentDataPath.empty() ? DefaultPersistentPath(options.productName)
                                                                 : options.persistentDataPath;
    app_.dataPath = options.dataPath.empty() ? std::filesystem::current_path().string() : options.dataPath;
    app_.isPlaying = true;
    if (options.screenWidth > 0 && options.screenHeight > 0) {
        screen_.width = options.screenWidth;
        screen_.height = options.screenHeight;
    }
    RegisterCoreTypes(TypeRegistry::Instance());
    // Must precede the first scene: AddLoadedScene fetches the lifecycle through
    // Runtime::Current().
    previous_ = g_current;
    g_current = this;
    MainThread().SetMainThread();
    previousDeterministic_ = MainThread().IsDeterministic();
    MainThread().SetDeterministic(options.fixedFrameInterval > 0);
    Scene& first = scenes_->CreateScene("Untitled");
    scenes_->AddLoadedScene(first, LoadSceneMode::Single);
}

// The current pointer is restored last because UnloadAll still reaches the lifecycle through
// Runtime::Current().
Runtime::~Runtime() {
    routines_->StopAll();
    scenes_->UnloadAll();
    lifecycle_->DestroyAll();
    routines_.reset();
    MainThread().SetDeterministic(previousDeterministic_);
    g_current = previous_;
}

Runtime& Runtime::Current() {
    if (!g_current) throw std::logic_error("no engine runtime exists");
    return *g_current;
}

Runtime* Runtime::TryCurrent() {
    return g_current;
}

MainThreadExecutor& Runtime::executor() {
    return MainThread();
}
RoutineScheduler& Runtime::routines() {
    return *routines_;
}

bool Runtime::Step() {
    if (stopped_) return false;
    AdvanceTime();
    DeliverApplicationEvents();
    MainThread().Drain();
    lifecycle_->RunPendingStarts();
    RunFixedSteps();
    // Second pass, for behaviours that became pending during the fixed steps, so they start before
    // this frame's Update.
    lifecycle_->RunPendingStarts();
    lifecycle_->RunUpdate();
    const RoutineTime now{time_.time, time_.realtimeSinceStartup, static_cast<uint64_t>(time_.frameCount)};
    routines_->Tick(RoutinePhase::Update, now);
    hooks_.Run(FrameStage::Simulation);
    hooks_.Run(FrameStage::Animation);
    lifecycle_->RunLateUpdate();
    hooks_.Run(FrameStage::Culling);
    hooks_.Run(FrameStage::Render);
    routines_->Tick(RoutinePhase::EndOfFrame, now);
    lifecycle_->FlushDestroys();
    // Tested after the flush, so a quit requested in mid-frame lets that frame finish; Step then
    // returns false for it.
    if (app_.quitRequested) Quit();
    return !stopped_;
}

int Runtime::RunFrames(int n) {
    int run = 0;
    while (run < n && Step()) ++run;
    return run;
}

int Runtime::Run() {
    int run = 0;
    while (Step()) ++run;
    return run;
}

void Runtime::AdvanceTime() {
    const double real = clock_->BeginFrame(app_.targetFrameRate);
    // A long stall is cut to maximumDeltaTime for scaled and unscaled time, while
    // realtimeSinceStartup takes the clock's uncut value.
    const double unscaled = std::min(real, time_.maximumDeltaTime);
    ++time_.frameCount;
    time_.realtimeSinceStartup = clock_->Now();
    time_.unscaledDeltaTime = unscaled;
    time_.unscaledTime += unscaled;
    time_.deltaTime = unscaled * time_.timeScale;
    time_.time += time_.deltaTime;
    fixedAccumulator_ += time_.deltaTime;
}

void Runtime::DeliverApplicationEvents() {
    {
        std::lock_guard lock(eventsMutex_);
        if (events_.empty()) return;
        // Swapping under the lock lets the handlers below run without it, so they can inject
        // events themselves; those wait for the next frame. The batch is cleared afterwards so
        // that the next swap hands back an empty queue.
        std::swap(events_, eventBatch_);
    }
    for (const AppEvent& e : eventBatch_) {
        if (e.isFocus) {
            app_.isFocused = e.value;
            lifecycle_->RunFocus(e.value);
        } else {
            app_.isPaused = e.value;
            lifecycle_->RunPause(e.value);
        }
    }
    eventBatch_.clear();
}

void Runtime::RunFixedSteps() {
    constexpr double kEpsilon = 1e-9;  // absorbs rounding of repeated additions
    // Read once, so a change made by a FixedUpdate takes effect from the next frame.
    const double step = time_.fixedDeltaTime;
    int steps = 0;
    time_.inFixedTimeStep = true;
    // With a step of 0.02 and frames of 1/60 s, the first frame leaves 0.0167 and runs nothing,
    // the second reaches 0.0333, runs one step and keeps 0.0133. After six frames five steps have
    // run; the epsilon lets the fifth run even if rounding leaves the sum just under 0.02.
    while (fixedAccumulator_ + kEpsilon >= step && steps < time_.maxFixedSteps) {
        fixedAccumulator_ -= step;
        time_.fixedTime += step;
        lifecycle_->RunFixedUpdate();
        ++steps;
    }
    time_.inFixedTimeStep = false;
    // Past the step limit the remaining whole steps are dropped rather than carried forever.
    if (fixedAccumulator_ + kEpsilon >= step) fixedAccumulator_ = std::fmod(fixedAccumulator_, step);
    // A step admitted by the epsilon can leave a tiny negative remainder.
    if (fixedAccumulator_ < 0) fixedAccumulator_ = 0;
}

void Runtime::RequestQuit() {
    app_.quitRequested = true;
}

void Runtime::InjectFocus(bool hasFocus) {
    std::lock_guard lock(eventsMutex_);
    events_.push_back({true, hasFocus});
}

void Runtime::InjectPause(bool paused) {
    std::lock_guard lock(eventsMutex_);
    events_.push_back({false, paused});
}

void Runtime::Quit() {
    // Quit handlers run while isPlaying is still true.
    lifecycle_->RunQuit();
    app_.isPlaying = false;
    stopped_ = true;
}

void Destroy(Object* object) {
    Runtime::Current().lifecycle().Destroy(object);
}

void DestroyImmediate(Object* object) {
    Runtime::Current().lifecycle().DestroyImmediate(object);
}

void DontDestroyOnLoad(Object* object) {
    if (!object) return;
    GameObject* go = dynamic_cast<GameObject*>(object);
    if (!go)
        if (auto* c = dynamic_cast<Component*>(object)) go = c->gameObject();
    if (!go) throw std::invalid_argument("DontDestroyOnLoad takes a game object or a component");
    Runtime::Current().scenes().DontDestroyOnLoad(*go);
}

}  // namespace Engine
