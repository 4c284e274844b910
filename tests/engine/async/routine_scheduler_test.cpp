/*
 * Checks routines, which are coroutines that yield a wait and are resumed by a scheduler on a
 * later tick. Start runs a routine's first step at once; after that it moves only inside Tick,
 * called twice a frame, for Update and then for EndOfFrame. The Frames helper supplies exact clock
 * values and logs each mark with its frame and phase, so most tests compare one log with an
 * expected order. A failure inside a routine goes to the scheduler's error handler, not to the
 * caller of Tick.
 */
#include "engine/async/routine_scheduler.h"

#include <cmath>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/async/completion.h"

namespace Engine {
namespace {

// Steps frames the way the frame loop does: advance time, (code runs), Update tick, EndOfFrame tick.
// Real time advances 0.125 s a frame, game time at half speed; both exact in binary.
class Frames {
public:
    Frames() { Begin(); }  // frame 1, before its ticks
    void Begin() {
        ++now.frame;
        now.realTime += 0.125;
        now.gameTime += 0.125 * timeScale;
    }
    void Ticks() {
        phase = "update";
        scheduler.Tick(RoutinePhase::Update, now);
        phase = "end";
        scheduler.Tick(RoutinePhase::EndOfFrame, now);
        phase = "outside";
    }
    // Finishes the current frame and begins the next one, `frames` times.
    void Run(int frames) {
        // Ends on a begun but unticked frame: from frame 1, Run(2) ticks frames 1 and 2 and leaves
        // now at 3. State changed by a test after Run is therefore seen by the Update tick of that
        // next frame.
        for (int i = 0; i < frames; ++i) {
            Ticks();
            Begin();
        }
    }
    // "<mark>@<frame>:<phase>"
    void Mark(const std::string& mark) { log.push_back(mark + "@" + std::to_string(now.frame) + ":" + phase); }

    RoutineScheduler scheduler;
    RoutineTime now;
    double timeScale = 0.5;
    std::string phase = "outside";
    std::vector<std::string> log;
};

using Logs = std::vector<std::string>;

// Marks a before the wait and b after it. The wait is taken by value and so lives in the
// coroutine; f is a reference and must outlive the routine.
Routine Twice(Frames& f, WaitInstruction wait) {
    f.Mark("a");
    co_yield std::move(wait);
    f.Mark("b");
}

struct TimingCase {
    const char* name;
    // A factory and not a stored wait, because the predicates must bind to the flag local to the
    // running test and may also set its first value.
    std::function<WaitInstruction(Frames&, bool& flag)> wait;
    int flagFrame;  // the flag turns true at the start of this frame (0: never)
    std::string resumed;
};

class RoutineTiming : public ::testing::TestWithParam<TimingCase> {};

TEST_P(RoutineTiming, ResumesWhenItsWaitEnds) {
    const TimingCase& c = GetParam();
    Frames f;
    bool flag = false;
    f.scheduler.Start(Twice(f, c.wait(f, flag)));
    EXPECT_EQ(f.log, Logs{"a@1:outside"});  // the first step runs inside Start
    f.Ticks();
    for (int frame = 2; frame <= 8; ++frame) {
        f.Begin();
        // Toggled, not set: the Until case goes from false to true at frame 4, the While case from
        // true to false at frame 6.
        if (frame == c.flagFrame) flag = !flag;
        f.Ticks();
    }
    EXPECT_EQ(f.log, (Logs{"a@1:outside", c.resumed}));
}

// Timed waits count from frame 1. Game time is 0.0625 there, so 0.25 s is due at 0.3125, which is
// frame 5; real time is 0.125, so it is due at 0.375, which is frame 3. A negative wait acts like
// WaitNextFrame. The end-of-frame case is the only one that resumes within frame 1.
INSTANTIATE_TEST_SUITE_P(
    Waits, RoutineTiming,
    ::testing::Values(
        TimingCase{"NextFrame", [](Frames&, bool&) { return WaitNextFrame{}; }, 0, "b@2:update"},
        // 0.25 s of game time at half speed is four frames.
        TimingCase{"GameSeconds", [](Frames&, bool&) { return WaitForSeconds{0.25}; }, 0, "b@5:update"},
        TimingCase{"RealSeconds", [](Frames&, bool&) { return WaitForSecondsRealtime{0.25}; }, 0, "b@3:update"},
        TimingCase{"ZeroSeconds", [](Frames&, bool&) { return WaitForSeconds{-1}; }, 0, "b@2:update"},
        TimingCase{"EndOfFrame", [](Frames&, bool&) { return WaitForEndOfFrame{}; }, 0, "b@1:end"},
        TimingCase{"Until", [](Frames&, bool& flag) { return WaitUntil{[&flag] { return flag; }}; }, 4, "b@4:update"},
        TimingCase{"UntilAlreadyTrue",
                   [](Frames&, bool& flag) {
                       // True before the first tick, yet the routine resumes at frame 2: a polled
                       // wait does not end in the frame it began.
                       flag = true;
                       return WaitUntil{[&flag] { return flag; }};
                   },
                   0, "b@2:update"},
        TimingCase{"While",
                   [](Frames&, bool& flag) {
                       flag = true;
                       return WaitWhile{[&flag] { return flag; }};
                   },
                   6, "b@6:update"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RoutineScheduler, FirstStepRunsInsideStartAndAFinishedRoutineIsNotListed) {
    Frames f;
    auto once = [](Frames& f) -> Routine {
        f.Mark("only");
        co_return;
    };
    const RoutineHandle handle = f.scheduler.Start(once(f));
    EXPECT_EQ(f.log, Logs{"only@1:outside"});
    EXPECT_FALSE(f.scheduler.IsRunning(handle));
    EXPECT_EQ(f.scheduler.Count(), 0u);
}

TEST(RoutineScheduler, AStartAfterTheUpdateTickCountsFromThatFrame) {
    Frames f;
    f.scheduler.Tick(RoutinePhase::Update, f.now);
    // Frame 1 has had its Update tick but not its EndOfFrame tick. The start still counts as frame
    // 1, so the wait ends at frame 2, not 3.
    f.scheduler.Start(Twice(f, WaitNextFrame{}));  // LateUpdate of frame 1
    f.scheduler.Tick(RoutinePhase::EndOfFrame, f.now);
    f.Begin();
    f.Run(2);
    EXPECT_EQ(f.log, (Logs{"a@1:outside", "b@2:update"}));
}

TEST(RoutineScheduler, AStartBetweenFramesWithItsTimeCountsFromTheFrameAlreadyRun) {
    Frames f;
    f.Ticks();  // frame 1 is over; the next Begin starts frame 2
    const RoutineHandle next = f.scheduler.Start(Twice(f, WaitNextFrame{}));
    // A routine started between frames otherwise counts from the next tick. Given frame 1's time,
    // WaitNextFrame ends at frame 2, and 0.25 s from real time 0.125 ends at 0.375, frame 3. The
    // plain routine counts from frame 2 and so also resumes at frame 3.
    f.scheduler.SetStartTime(next, f.now);
    const RoutineHandle timed = f.scheduler.Start(Twice(f, WaitForSecondsRealtime{0.25}));
    f.scheduler.SetStartTime(timed, f.now);
    const RoutineHandle plain = f.scheduler.Start(Twice(f, WaitNextFrame{}));  // no time given
    f.Begin();
    f.scheduler.SetStartTime(plain, f.now);  // frame 2 has not ticked: ignored
    f.Run(4);
    EXPECT_EQ(f.log, (Logs{"a@1:outside", "a@1:outside", "a@1:outside", "b@2:update", "b@3:update",
                           "b@3:update"}));
}

TEST(RoutineScheduler, StoppedTimedRoutinesDoNotAccumulate) {
    Frames f;
    for (int i = 0; i < 500; ++i) {  // each one reaches the timers at a tick, then stops
        const RoutineHandle handle = f.scheduler.Start([]() -> Routine { co_yield WaitForSeconds{1000}; }());
        f.Run(1);
        EXPECT_TRUE(f.scheduler.Stop(handle));
    }
    EXPECT_EQ(f.scheduler.Count(), 0u);
    int resumed = 0;
    // The counter is a parameter because the lambda is a temporary: a capture would die with it at
    // the end of this statement, while a reference parameter stays in the coroutine. At half speed
    // 0.125 s is two frames, so the third tick of Run(3) resumes it.
    f.scheduler.Start([](int& n) -> Routine {
        co_yield WaitForSeconds{0.125};
        ++n;
    }(resumed));
    f.Run(3);
    EXPECT_EQ(resumed, 1);
}

TEST(RoutineScheduler, NestedRoutineRunsAtOnceAndItsParentResumesWhenItEnds) {
    Frames f;
    auto child = [](Frames& f) -> Routine {
        f.Mark("child-start");
        co_yield nullptr;
        f.Mark("child-end");
    };
    auto parent = [&](Frames& f) -> Routine {
        f.Mark("parent-start");
        // The child's first step runs inside the parent's, and the parent resumes in the same tick
        // in which the child ends. Its next wait then starts at frame 2, so parent-end comes at
        // frame 3.
        co_yield child(f);
        f.Mark("parent-resumed");
        co_yield nullptr;
        f.Mark("parent-end");
    };
    f.scheduler.Start(parent(f));
    f.Run(4);
    EXPECT_EQ(f.log, (Logs{"parent-start@1:outside", "child-start@1:outside", "child-end@2:update",
                           "parent-resumed@2:update", "parent-end@3:update"}));
    EXPECT_EQ(f.scheduler.Count(), 0u);
}

TEST(RoutineScheduler, ANestedFailureIsRethrownInTheParent) {
    Frames f;
    auto child = []() -> Routine {
        co_yield nullptr;
        throw std::runtime_error("child failed");
    };
    auto parent = [&](Frames& f) -> Routine {
        try {
            // The child fails in frame 2 and the exception comes out of this co_yield in the same
            // tick, so a parent can handle it like a failed call.
            co_yield child();
        } catch (const std::runtime_error& e) {
            f.Mark(e.what());
        }
    };
    f.scheduler.Start(parent(f));
    f.Run(2);
    EXPECT_EQ(f.log, Logs{"child failed@2:update"});
}

TEST(RoutineScheduler, AnUncaughtNestedFailureEndsTheWholeRoutine) {
    Frames f;
    std::vector<std::string> errors;
    f.scheduler.SetErrorHandler([&](std::exception_ptr e) { errors.push_back(DescribeException(e)); });
    auto child = []() -> Routine {
        co_yield nullptr;
        throw std::runtime_error("child failed");
    };
    auto parent = [&](Frames& f) -> Routine {
        co_yield child();
        f.Mark("parent-resumed");
    };
    f.scheduler.Start(parent(f));
    f.Run(3);
    EXPECT_TRUE(f.log.empty());
    // One report for the pair: the failure passes through the parent, ends it, and reaches the
    // handler once.
    EXPECT_EQ(errors, std::vector<std::string>{"child failed"});
    EXPECT_EQ(f.scheduler.Count(), 0u);
}

TEST(RoutineScheduler, AFailureEndsOnlyThatRoutine) {
    Frames f;
    std::vector<std::string> errors;
    f.scheduler.SetErrorHandler([&](std::exception_ptr e) { errors.push_back(DescribeException(e)); });
    auto failing = []() -> Routine {
        co_yield nullptr;
        throw std::runtime_error("step failed");
    };
    auto counting = [](Frames& f) -> Routine {
        for (;;) {
            f.Mark("tick");
            co_yield nullptr;
        }
    };
    const RoutineHandle bad = f.scheduler.Start(failing());
    const RoutineHandle good = f.scheduler.Start(counting(f));
    f.Run(3);
    EXPECT_FALSE(f.scheduler.IsRunning(bad));
    EXPECT_TRUE(f.scheduler.IsRunning(good));
    EXPECT_EQ(errors, std::vector<std::string>{"step failed"});
    EXPECT_EQ(f.log, (Logs{"tick@1:outside", "tick@2:update", "tick@3:update"}));
}

TEST(RoutineScheduler, BadWaitsAreReportedAsFailures) {
    Frames f;
    std::vector<std::string> errors;
    f.scheduler.SetErrorHandler([&](std::exception_ptr e) { errors.push_back(DescribeException(e)); });
    // Each bad wait is refused as soon as it is yielded, inside Start, so all four errors are in
    // before any tick. They go to the handler and Start returns normally; an empty Routine passed
    // to Start itself throws to the caller instead.
    f.scheduler.Start([]() -> Routine { co_yield WaitUntil{}; }());
    f.scheduler.Start([]() -> Routine { co_yield WaitForSeconds{std::nan("")}; }());
    f.scheduler.Start([]() -> Routine { co_yield Routine{}; }());
    f.scheduler.Start([]() -> Routine { co_yield WaitOperation{}; }());
    EXPECT_EQ(errors, (std::vector<std::string>{"WaitUntil: empty predicate", "WaitForSeconds: seconds is NaN",
                                                "Routine: nested routine is empty or finished",
                                                "WaitOperation: no operation"}));
    EXPECT_EQ(f.scheduler.Count(), 0u);
    EXPECT_THROW(f.scheduler.Start(Routine{}), std::invalid_argument);
}

TEST(RoutineScheduler, RoutinesStartedDuringATickFirstResumeOnTheNextFrame) {
    Frames f;
    auto late = [](Frames& f, WaitInstruction wait, const char* name) -> Routine {
        f.Mark(std::string(name) + "-start");
        co_yield std::move(wait);
        f.Mark(std::string(name) + "-resumed");
    };
    auto starter = [&](Frames& f) -> Routine {
        co_yield nullptr;
        // Both start inside the Update tick of frame 2. The next-frame wait does not end in that
        // same tick and resumes in frame 3, while the end-of-frame wait still catches the later
        // tick of frame 2.
        f.scheduler.Start(late(f, WaitNextFrame{}, "next"));
        f.scheduler.Start(late(f, WaitForEndOfFrame{}, "end"));
    };
    f.scheduler.Start(starter(f));
    f.Run(3);
    EXPECT_EQ(f.log, (Logs{"next-start@2:update", "end-start@2:update", "end-resumed@2:end", "next-resumed@3:update"}));
}

// At the Update tick the next-frame routines (without an owner check) step before the polled
// waits, whatever their filing order.
TEST(RoutineScheduler, NextFrameRoutinesStepBeforePolledWaits) {
    Frames f;
    bool flag = false;
    auto poller = [&](Frames& f) -> Routine {
        co_yield WaitUntil{[&] { return flag; }};
        f.Mark("poll");
    };
    auto stepper = [](Frames& f) -> Routine {
        co_yield nullptr;
        f.Mark("next1");
        co_yield nullptr;
        f.Mark("next2");
    };
    f.scheduler.Start(poller(f));
    f.scheduler.Start(stepper(f));
    f.Run(2);
    // Set before frame 3 ticks, so both routines are due in the same tick, and next2 comes first
    // although poller was started first.
    flag = true;
    f.Run(1);
    EXPECT_EQ(f.log, (Logs{"next1@2:update", "next2@3:update", "poll@3:update"}));
}

TEST(RoutineScheduler, ARoutineCanStopItselfInsideItsOwnStep) {
    Frames f;
    RoutineHandle self;
    auto destroyed = std::make_shared<bool>(false);
    auto routine = [&](Frames& f, std::shared_ptr<bool> flag) -> Routine {
        // Sets the flag when the coroutine's frame is destroyed, which shows that a stopped
        // routine is freed and its locals unwound although it never runs to its end.
        struct SetOnExit {
            std::shared_ptr<bool> flag;
            ~SetOnExit() { *flag = true; }
        } guard{flag};
        // The first step runs inside Start, before self is assigned, so the routine has to wait
        // once before it can use its own handle.
        co_yield nullptr;
        // Stop does not interrupt the running step: the mark after it is still written, and the
        // routine is not resumed from its next co_yield.
        EXPECT_TRUE(f.scheduler.Stop(self));
        f.Mark("stopping");
        co_yield nullptr;
        f.Mark("never");
    };
    self = f.scheduler.Start(routine(f, destroyed));
    f.Run(3);
    EXPECT_EQ(f.log, Logs{"stopping@2:update"});
    EXPECT_TRUE(*destroyed);
    EXPECT_FALSE(f.scheduler.IsRunning(self));
    EXPECT_FALSE(f.scheduler.Stop(self));
}

// Routines that have waited a frame or more take the scheduler's short path; stops, endings and
// other waits from inside that path behave as on the general one.
TEST(RoutineScheduler, LongRunningRoutinesStopEndAndChangeWaitsFromTheirSteps) {
    Frames f;
    RoutineHandle self, sibling;
    auto stopsItself = [&](Frames& f) -> Routine {
        for (int i = 0; i < 3; ++i) co_yield nullptr;
        EXPECT_TRUE(f.scheduler.Stop(self));
        f.Mark("self-stopped");
        co_yield nullptr;
        f.Mark("never");
    };
    auto stopsSibling = [&](Frames& f) -> Routine {
        for (int i = 0; i < 2; ++i) co_yield nullptr;
        // Runs at frame 3 while sibling is due later in that same tick. The stop must take effect
        // at once, so sibling's only mark is from frame 2.
        EXPECT_TRUE(f.scheduler.Stop(sibling));
        f.Mark("sibling-stopped");
    };
    auto siblingBody = [](Frames& f) -> Routine {
        for (;;) {
            co_yield nullptr;
            f.Mark("sibling");
        }
    };
    auto changesWait = [](Frames& f) -> Routine {
        for (int i = 0; i < 2; ++i) co_yield nullptr;
        // Yielded at frame 3, real time 0.375, so it is due at 0.625, which is frame 5.
        co_yield WaitForSecondsRealtime{0.25};
        f.Mark("timer");
        co_yield nullptr;
        f.Mark("next");
        co_yield WaitForEndOfFrame{};
        f.Mark("end");
    };
    self = f.scheduler.Start(stopsItself(f));
    f.scheduler.Start(stopsSibling(f));
    sibling = f.scheduler.Start(siblingBody(f));  // listed after the routine that stops it
    f.scheduler.Start(changesWait(f));
    f.Run(8);
    EXPECT_EQ(f.log, (Logs{"sibling@2:update", "sibling-stopped@3:update", "self-stopped@4:update",
                           "timer@5:update", "next@6:update", "end@6:end"}));
    EXPECT_EQ(f.scheduler.Count(), 0u);
}

TEST(RoutineScheduler, StopAllByOwnerStopsOnlyThatOwnersRoutines) {
    Frames f;
    int ownerA = 0, ownerB = 0;
    auto forever = []() -> Routine {
        for (;;) co_yield nullptr;
    };
    const RoutineHandle a1 = f.scheduler.Start(forever(), &ownerA);
    const RoutineHandle a2 = f.scheduler.Start(forever(), &ownerA);
    const RoutineHandle b = f.scheduler.Start(forever(), &ownerB);
    EXPECT_EQ(f.scheduler.StopAll(&ownerA), 2u);
    EXPECT_FALSE(f.scheduler.IsRunning(a1));
    EXPECT_FALSE(f.scheduler.IsRunning(a2));
    EXPECT_TRUE(f.scheduler.IsRunning(b));
    // A freed slot is reused; the old handle still names nothing.
    const RoutineHandle reused = f.scheduler.Start(forever());
    EXPECT_TRUE(reused.slot == a1.slot || reused.slot == a2.slot);
    EXPECT_FALSE(f.scheduler.IsRunning(a1) && f.scheduler.IsRunning(a2));
    f.Run(1);
    // Without an owner StopAll takes what is left: b and reused.
    EXPECT_EQ(f.scheduler.StopAll(), 2u);
    EXPECT_EQ(f.scheduler.Count(), 0u);
}

TEST(RoutineScheduler, ARoutineWhoseOwnerIsGoneIsDroppedSilently) {
    Frames f;
    int errors = 0;
    f.scheduler.SetErrorHandler([&](std::exception_ptr) { ++errors; });
    bool alive = true;
    auto routine = [](Frames& f) -> Routine {
        for (;;) {
            f.Mark("step");
            co_yield nullptr;
        }
    };
    // The address is the owner key and the callable tells whether the owner still lives. It turns
    // false before frame 3 ticks, and the routine gets no further step; this is not reported as an
    // error.
    const RoutineHandle handle = f.scheduler.Start(routine(f), &alive, [&alive] { return alive; });
    f.Run(2);
    alive = false;
    f.Run(2);
    EXPECT_EQ(f.log, (Logs{"step@1:outside", "step@2:update"}));
    EXPECT_FALSE(f.scheduler.IsRunning(handle));
    EXPECT_EQ(errors, 0);
}

TEST(RoutineScheduler, AwaitsACompletionSetOnAnotherThread) {
    Frames f;
    Completion<int> completion;
    auto routine = [&](Frames& f) -> Routine {
        const int value = co_yield completion;
        f.Mark("value " + std::to_string(value));
    };
    f.scheduler.Start(routine(f));
    f.Run(2);
    // The value is set with frame 3 begun but not ticked. The routine does not resume on the
    // setting thread; the Update tick of frame 3 finds the value and continues it.
    std::thread([&] { completion.SetValue(9); }).join();
    f.Run(2);
    EXPECT_EQ(f.log, Logs{"value 9@3:update"});
}

TEST(RoutineScheduler, AFailedCompletionThrowsInsideTheRoutine) {
    Frames f;
    Completion<void> completion;
    // Failed before the routine starts, but the throw still comes at frame 2: a completion that is
    // already set does not let the routine go on within Start.
    completion.SetException(std::make_exception_ptr(std::runtime_error("load failed")));
    auto routine = [&](Frames& f) -> Routine {
        try {
            co_yield completion;
        } catch (const std::runtime_error& e) {
            f.Mark(e.what());
        }
    };
    f.scheduler.Start(routine(f));
    f.Run(2);
    EXPECT_EQ(f.log, Logs{"load failed@2:update"});
}

TEST(RoutineScheduler, TickInsideATickIsRejected) {
    Frames f;
    std::vector<std::string> errors;
    f.scheduler.SetErrorHandler([&](std::exception_ptr e) { errors.push_back(DescribeException(e)); });
    auto routine = [](Frames& f) -> Routine {
        co_yield nullptr;
        // The inner Tick throws into the routine, which ends it and is reported like other
        // failures, while the outer tick goes on.
        f.scheduler.Tick(RoutinePhase::Update, f.now);
    };
    f.scheduler.Start(routine(f));
    f.Run(2);
    EXPECT_EQ(errors, std::vector<std::string>{"RoutineScheduler::Tick: called from inside a tick"});
}

TEST(Routine, StepsByHand) {
    auto routine = []() -> Routine {
        co_yield WaitForSeconds{2};
        co_yield nullptr;
    }();
    // Step returns true while the routine is suspended at a wait and false once it has run to its
    // end. With no scheduler the wait is only recorded in Current, so the 2 seconds are not waited
    // for. A yielded nullptr is stored as WaitNextFrame.
    EXPECT_TRUE(routine.Step());
    EXPECT_EQ(std::get<WaitForSeconds>(routine.Current()).seconds, 2);
    EXPECT_TRUE(routine.Step());
    EXPECT_TRUE(std::holds_alternative<WaitNextFrame>(routine.Current()));
    EXPECT_FALSE(routine.Step());
    EXPECT_TRUE(routine.Done());
    EXPECT_THROW(routine.Step(), std::logic_error);
    EXPECT_THROW(Routine{}.Step(), std::logic_error);
}

}  // namespace
}  // namespace Engine
