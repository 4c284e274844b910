/*
 * Pins down what one frame of the runtime does and in which order: injected events, posted work,
 * start, fixed steps, update, coroutines, stage hooks and end-of-frame destruction. Recorders and
 * hooks append to a shared log that is compared with the full expected sequence. Other tests cover
 * the clock, with fixed intervals giving exact times and a zero interval selecting real time, as
 * well as pause, quit and changes to the hook list during a run.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/async/main_thread_executor.h"
#include "engine/core/application.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "tests/engine/core/recorder.h"

using namespace Engine;
using EngineTest::AddRecorder;
using EngineTest::Log;
using EngineTest::Recorder;

namespace {

TEST(FrameLoop, EveryStageInOrderForTwoFrames) {
    Log log;
    RuntimeOptions o;
    // Interval and fixed step are equal, so each frame yields exactly one FixedUpdate.
    o.fixedFrameInterval = 0.02;
    o.fixedDeltaTime = 0.02;
    Runtime rt(o);
    GameObject* go = GameObject::Create("s");
    Recorder* r = AddRecorder(*go, log, "c");
    log.clear();

    // The coroutine reads log through the lambda's capture, so the lambda has to stay alive for as
    // long as the coroutine is resumed. Keeping it in a named local does that; calling a temporary
    // lambda would leave the capture dangling.
    auto routine = [&]() -> Routine {
        for (;;) {
            log.push_back("routine:update");
            co_yield WaitForEndOfFrame{};
            log.push_back("routine:endOfFrame");
            co_yield WaitNextFrame{};
        }
    };
    for (auto [stage, name] : {std::pair{FrameStage::Simulation, "hook:simulation"},
                               {FrameStage::Animation, "hook:animation"},
                               {FrameStage::Culling, "hook:culling"},
                               {FrameStage::Render, "hook:render"}})
        rt.hooks().Add(stage, [&log, name = std::string(name)] { log.push_back(name); });

    for (int frame = 1; frame <= 2; ++frame) {
        rt.InjectFocus(frame == 1 ? false : true);
        // The frame number is read when the work runs, not when it is posted. The expected
        // "executor:frame1" thus shows that the counter advances before posted work is drained.
        MainThread().Post(
            [&log, &rt] { log.push_back("executor:frame" + std::to_string(Time::frameCount())); });
        if (frame == 1) {
            // Destroyed at the end of frame 1; the routine's first step runs inside c's Update.
            GameObject* doomed = GameObject::Create("d");
            AddRecorder(*doomed, log, "d");
            // Drops what creating d logged. The focus event injected above is not lost, because it
            // reaches the recorders only inside Step.
            log.clear();
            r->onUpdate = [&, doomed](Recorder& self) {
                self.onUpdate = nullptr;
                // Destruction is deferred: d gets no Update or LateUpdate after this call, but its
                // OnDisable and OnDestroy wait until the end of the frame, after the coroutine's
                // end-of-frame step.
                Destroy(doomed);
                self.StartCoroutine(routine());
            };
        }
        rt.Step();
    }

    const Log expected = {
        // frame 1
        "c:Focus(false)",
        "d:Focus(false)",
        "executor:frame1",
        "c:Start",
        "d:Start",
        "c:FixedUpdate",
        "d:FixedUpdate",
        "c:Update",
        "routine:update",
        "hook:simulation",
        "hook:animation",
        "c:LateUpdate",
        "hook:culling",
        "hook:render",
        "routine:endOfFrame",
        "d:OnDisable",
        "d:OnDestroy",
        // frame 2
        "c:Focus(true)",
        "executor:frame2",
        "c:FixedUpdate",
        "c:Update",
        "routine:update",
        "hook:simulation",
        "hook:animation",
        "c:LateUpdate",
        "hook:culling",
        "hook:render",
        "routine:endOfFrame",
    };
    EXPECT_EQ(log, expected);
}

// expectedSteps is the total over all frames of the case, not a count per frame.
struct FixedCase {
    const char* name;
    double frameInterval;
    double fixedDelta;
    double timeScale;
    int frames;
    int expectedSteps;
};

TEST(FrameLoop, FixedStepAccumulation) {
    // Expected steps are frames * frameInterval * timeScale / fixedDelta unless the cap applies.
    // For "thirds", 60 frames of 1/60 s make 1 s, and 1 / 0.02 = 50. For "half speed", 10 * 0.02 *
    // 0.5 = 0.1 s gives 5. The capped case would need 15 steps in each 0.3 s frame, 30 in all, but
    // gets 16, which is 8 a frame.
    const FixedCase cases[] = {
        {"one per frame", 0.02, 0.02, 1, 10, 10}, {"two frames per step", 0.01, 0.02, 1, 10, 5},
        {"thirds", 1.0 / 60, 0.02, 1, 60, 50},    {"half speed", 0.02, 0.02, 0.5, 10, 5},
        {"paused", 0.02, 0.02, 0, 10, 0},         {"capped at max steps per frame", 0.3, 0.02, 1, 2, 16},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RuntimeOptions o;
        o.fixedFrameInterval = c.frameInterval;
        o.fixedDeltaTime = c.fixedDelta;
        Runtime rt(o);
        Time::SetTimeScale(c.timeScale);
        struct Counter : Behaviour {
            int steps = 0;
            double seenDelta = 0;
            void FixedUpdate() override {
                ++steps;
                // Inside FixedUpdate, deltaTime must report the fixed step and not the frame's own
                // interval.
                seenDelta = Time::deltaTime();
            }
        };
        auto* counter = GameObject::Create("c")->AddComponent<Counter>();
        rt.RunFrames(c.frames);
        EXPECT_EQ(counter->steps, c.expectedSteps);
        // When paused, FixedUpdate never runs and seenDelta stays 0, so there is nothing to
        // compare.
        if (c.expectedSteps) {
            EXPECT_DOUBLE_EQ(counter->seenDelta, c.fixedDelta);
        }
    }
}

TEST(FrameLoop, TimeAdvancesScaledAndUnscaled) {
    RuntimeOptions o;
    o.fixedFrameInterval = 0.1;
    Runtime rt(o);
    rt.RunFrames(2);
    // Two frames at full scale add 0.2 s and two at half scale add 0.1 s, so scaled time ends at
    // 0.3 while unscaled time reaches 0.4. Time since startup also reads 0.4, which means it
    // follows the fixed interval and not the wall clock.
    Time::SetTimeScale(0.5);
    rt.RunFrames(2);
    EXPECT_EQ(Time::frameCount(), 4);
    EXPECT_NEAR(Time::unscaledTime(), 0.4, 1e-9);
    EXPECT_NEAR(Time::time(), 0.3, 1e-9);
    EXPECT_NEAR(Time::deltaTime(), 0.05, 1e-9);
    EXPECT_NEAR(Time::unscaledDeltaTime(), 0.1, 1e-9);
    EXPECT_NEAR(Time::realtimeSinceStartup(), 0.4, 1e-9);
    // A zero step is refused, since no number of such steps could use up a frame's time.
    EXPECT_THROW(Time::SetFixedDeltaTime(0), std::invalid_argument);
}

TEST(FrameLoop, PauseAndQuitInjection) {
    Log log;
    Runtime rt;
    GameObject* go = GameObject::Create("a");
    AddRecorder(*go, log, "a");
    GameObject* off = GameObject::Create("off");
    AddRecorder(*off, log, "off")->SetEnabled(false);
    log.clear();

    Application::InjectPause(true);
    Application::InjectPause(false);
    EXPECT_TRUE(rt.Step());
    // Delivered at the application-events stage, before Start; the disabled behaviour hears nothing.
    EXPECT_EQ(log, (Log{"a:Pause(true)", "a:Pause(false)", "a:Start", "a:Update", "a:LateUpdate"}));
    log.clear();

    // Quit is only a request: isPlaying stays true until the next Step has run its frame, and
    // after that RunFrames runs none.
    Application::Quit();
    EXPECT_TRUE(Application::isPlaying());
    EXPECT_FALSE(rt.Step());  // the frame runs, then the loop stops
    EXPECT_FALSE(Application::isPlaying());
    EXPECT_EQ(rt.RunFrames(5), 0);
    // Quit reaches every awake behaviour, enabled or not.
    EXPECT_EQ(Log(log.end() - 2, log.end()), (Log{"a:Quit", "off:Quit"}));
}

TEST(FrameLoop, RealTimeClockHonoursTargetFrameRate) {
    RuntimeOptions o;
    o.fixedFrameInterval = 0;  // real time
    o.targetFrameRate = 100;
    Runtime rt(o);
    rt.RunFrames(5);
    // Five frames at 100 per second take about 0.05 s, and the bound leaves a little slack. There
    // is no upper bound, because a busy machine may take longer.
    EXPECT_GE(Time::realtimeSinceStartup(), 0.045);
    EXPECT_GT(Time::deltaTime(), 0.0);
}

TEST(FrameLoop, TheClockChoosesDeterministicDrainsUntilTheRuntimeEnds) {
    // The mode belongs to the shared executor, so the test compares with whatever it found instead
    // of assuming a value. Each runtime sets the mode for its own clock and puts back the previous
    // one when it ends, so nested runtimes must end in reverse order.
    const bool before = MainThread().IsDeterministic();
    {
        Runtime deterministic;
        EXPECT_TRUE(MainThread().IsDeterministic());
        {
            RuntimeOptions o;
            o.fixedFrameInterval = 0;  // real time
            Runtime realTime(o);
            EXPECT_FALSE(MainThread().IsDeterministic());
        }
        EXPECT_TRUE(MainThread().IsDeterministic());
    }
    EXPECT_EQ(MainThread().IsDeterministic(), before);
}

TEST(FrameHooks, OrderAndRemovalFromInsideACallback) {
    FrameHooks hooks;
    Log log;
    FrameHooks::Id self = 0;
    // Hooks run by ascending order number, so the one added next with -1 runs before this one with
    // 10.
    hooks.Add(
        FrameStage::Render, [&] { log.push_back("late"); }, 10);
    self = hooks.Add(
        FrameStage::Render,
        [&] {
            log.push_back("early");
            hooks.Remove(self);
            // A hook added during a run waits for the next run, even though -5 sorts first. The
            // first run logs early and late, the second added and late, and two hooks remain.
            hooks.Add(
                FrameStage::Render, [&] { log.push_back("added"); }, -5);
        },
        -1);
    hooks.Run(FrameStage::Render);
    hooks.Run(FrameStage::Render);
    EXPECT_EQ(log, (Log{"early", "late", "added", "late"}));
    EXPECT_EQ(hooks.size(FrameStage::Render), 2u);
    EXPECT_EQ(hooks.size(FrameStage::Culling), 0u);
}

}  // namespace
