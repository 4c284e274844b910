#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <utility>
#include <variant>
#include <vector>

#include "engine/core/time.h"
#include "engine/log/log_capture.h"
#include "kestrune/core/base/kes_coroutine.h"
#include "tests/core/base/base_test_support.h"

namespace Kestrune::Tests {
namespace {

using Cause = ENotifyCause;

struct Notices {
    std::vector<Cause> causes;
    std::vector<int> frames;
    CoroutineNotify Handler() {
        return [this](const CoroutineInfoPtr&, Cause cause) {
            causes.push_back(cause);
            frames.push_back(Engine::Time::frameCount());
        };
    }
};

Enumerator Immediate(int& steps) {
    ++steps;
    co_return;
}

Enumerator Forever(int& steps) {
    for (;;) {
        ++steps;
        co_yield nullptr;
    }
}

Enumerator WaitSeconds(double seconds) { co_yield Engine::WaitForSeconds{seconds}; }

Enumerator Child(std::vector<int>& frames, bool fail) {
    frames.push_back(Engine::Time::frameCount());
    co_yield nullptr;
    if (fail) throw std::runtime_error("child failed");
}

Enumerator Parent(std::vector<int>& frames, bool childFails) {
    frames.push_back(Engine::Time::frameCount());
    co_yield Child(frames, childFails);
    frames.push_back(Engine::Time::frameCount());
}

Enumerator ParkOn(CoroutineEvent& event, int& resumed) {
    co_yield event;
    ++resumed;
}

// Runs an action in the Update of the next frame, before that frame's routines.
class Starter final : public Engine::Behaviour {
public:
    std::function<void()> action;
    void Update() override {
        if (action) std::exchange(action, nullptr)();
    }
};

// A start between frames belongs to the frame already run: a routine that yields nothing takes
// its next step in the next frame. A start inside Update counts from that Update's frame.
class KesCoroutineTest : public ::testing::Test {
protected:
    void SetUp() override { RegisterCoreBaseTypes(Engine::TypeRegistry::Instance()); }
    void StartInNextUpdate(std::function<void()> action) {
        Engine::GameObject::Create("Starter")->AddComponent<Starter>()->action = std::move(action);
    }
    Engine::Runtime runtime;
};

TEST_F(KesCoroutineTest, RoutineEndingInFirstStepIsNotifiedBeforeStartReturns) {
    int steps = 0;
    Notices notices;
    CoroutineInfoPtr info = KesCoroutine::Start(Immediate(steps), notices.Handler());
    EXPECT_EQ(steps, 1);
    EXPECT_EQ(notices.causes, std::vector<Cause>{Cause::Ok});
    EXPECT_TRUE(info->ended);
    EXPECT_FALSE(info->IsRunning());
    EXPECT_EQ(info->index, -1);
    EXPECT_FALSE(KesCoroutine::Exist(info));
    EXPECT_EQ(KesCoroutine::coroutineCount(), 0);
}

TEST_F(KesCoroutineTest, InstanceIsNamedAfterTheClassAndSurvivesSceneLoads) {
    KesCoroutine* scheduler = KesCoroutine::instance();
    EXPECT_EQ(scheduler->gameObject()->name(), "KesCoroutine");
    int steps = 0;
    CoroutineInfoPtr info = KesCoroutine::Start(Forever(steps));
    LoadEmptyScene(runtime, "Next");
    runtime.RunFrames(2);
    EXPECT_EQ(KesCoroutine::instance(), scheduler);
    EXPECT_TRUE(info->IsRunning());
    EXPECT_EQ(steps, 3);
}

TEST_F(KesCoroutineTest, TwinEndsWithItsSceneAndIsRemadeOnNextUse) {
    Coroutines* first = Coroutines::instance();
    EXPECT_EQ(first->gameObject()->name(), "Coroutines");
    Engine::Ref<Coroutines> ref(first);
    int steps = 0;
    Notices notices;
    CoroutineInfoPtr info = Coroutines::Start(Forever(steps), notices.Handler());
    LoadEmptyScene(runtime, "Next");
    runtime.RunFrames(2);
    EXPECT_FALSE(ref);
    EXPECT_FALSE(info->IsRunning());
    EXPECT_TRUE(notices.causes.empty());
    EXPECT_EQ(steps, 1);
    EXPECT_NE(Coroutines::instance(), nullptr);
    EXPECT_EQ(Coroutines::coroutineCount(), 0);
}

TEST_F(KesCoroutineTest, TimeOutIsSeenAtTheFirstStepAfterAWait) {
    Notices notices;
    double endedAt = -1;
    CoroutineInfoPtr info = KesCoroutine::Start(WaitSeconds(5), [&](const CoroutineInfoPtr&, Cause cause) {
        notices.causes.push_back(cause);
        endedAt = Engine::Time::time();
    }, 2.0);
    EXPECT_DOUBLE_EQ(info->timeout, 2.0);
    while (Engine::Time::time() < 3.0) runtime.Step();
    EXPECT_TRUE(notices.causes.empty());
    while (notices.causes.empty() && Engine::Time::time() < 10) runtime.Step();
    EXPECT_EQ(notices.causes, std::vector<Cause>{Cause::TimeOut});
    EXPECT_GE(endedAt, 5.0);
    EXPECT_LT(endedAt, 5.1);
}

TEST_F(KesCoroutineTest, StopBySenderEndsOnlyThatSendersRoutinesWithBreak) {
    int a = 0, b = 0;
    int senderA = 0, senderB = 0;
    Notices na, nb;
    auto a1 = KesCoroutine::Start(Forever(a), na.Handler(), &senderA);
    auto a2 = KesCoroutine::Start(Forever(a), na.Handler(), &senderA);
    auto b1 = KesCoroutine::Start(Forever(b), nb.Handler(), &senderB);
    runtime.Step();
    KesCoroutine::StopCoroutine(&senderA);
    EXPECT_TRUE(a1->stopped && a2->stopped);
    EXPECT_FALSE(b1->stopped);
    EXPECT_TRUE(na.causes.empty());  // seen at the next step
    runtime.Step();
    EXPECT_EQ(na.causes, (std::vector<Cause>{Cause::Break, Cause::Break}));
    EXPECT_TRUE(nb.causes.empty());
    EXPECT_EQ(KesCoroutine::coroutineCount(), 1);
    KesCoroutine::StopCoroutine();
    runtime.Step();
    EXPECT_EQ(nb.causes, std::vector<Cause>{Cause::Break});
}

TEST_F(KesCoroutineTest, AStartBetweenFramesResumesInTheNextFrame) {
    runtime.RunFrames(2);
    std::vector<int> frames;
    auto marks = [&]() -> Enumerator {
        frames.push_back(Engine::Time::frameCount());
        co_yield nullptr;
        frames.push_back(Engine::Time::frameCount());
        co_yield Engine::WaitForSeconds{0};
        frames.push_back(Engine::Time::frameCount());
    };
    KesCoroutine::Start(marks());
    StartInNextUpdate([&] { KesCoroutine::Start(marks()); });
    runtime.RunFrames(4);
    // between frames 2 and 3: steps at 2, 3, 4; inside the Update of frame 3: at 3, 4, 5
    EXPECT_EQ(frames, (std::vector<int>{2, 3, 3, 4, 4, 5}));
}

// Next-frame steps run in filing order; a handle back from an engine wait is filed after the
// others. Timed waits resume before the next-frame handles, end-of-frame waits after them.
TEST_F(KesCoroutineTest, StepsKeepFilingOrderAcrossEngineWaits) {
    std::vector<std::pair<char, int>> steps;
    const auto mark = [&](char name) { steps.emplace_back(name, Engine::Time::frameCount()); };
    auto plain = [&](char name) -> Enumerator {
        for (int i = 0; i < 4; ++i) {
            mark(name);
            co_yield nullptr;
        }
    };
    auto waits = [&](char name) -> Enumerator {
        mark(name);
        co_yield nullptr;
        mark(name);
        co_yield Engine::WaitForSeconds{0};
        mark(name);
        co_yield Engine::WaitForEndOfFrame{};
        mark(name);
        co_yield nullptr;
        mark(name);
    };
    runtime.RunFrames(1);
    KesCoroutine::Start(plain('a'));
    KesCoroutine::Start(waits('b'));
    KesCoroutine::Start(plain('c'));
    runtime.RunFrames(4);
    const std::vector<std::pair<char, int>> expected{{'a', 1}, {'b', 1}, {'c', 1}, {'a', 2}, {'b', 2}, {'c', 2},
                                                     {'b', 3}, {'a', 3}, {'c', 3}, {'b', 3}, {'a', 4}, {'c', 4},
                                                     {'b', 4}};
    EXPECT_EQ(steps, expected);
    EXPECT_EQ(KesCoroutine::coroutineCount(), 0);
}

// A step that disables the scheduler stops its other routines before they step in that frame,
// as disabling stops a behaviour's routines; once enabled again, new routines run.
TEST_F(KesCoroutineTest, DisablingTheSchedulerInAStepStopsItsRoutines) {
    KesCoroutine* scheduler = KesCoroutine::instance();
    int first = 0, second = 0, third = 0;
    auto disabling = [&]() -> Enumerator {
        for (;;) {
            if (++first == 2) scheduler->SetEnabled(false);
            co_yield nullptr;
        }
    };
    KesCoroutine::Start(disabling());
    KesCoroutine::Start(Forever(second));
    runtime.RunFrames(3);
    EXPECT_EQ(first, 2);
    EXPECT_EQ(second, 1);
    scheduler->SetEnabled(true);
    KesCoroutine::Start(Forever(third));
    runtime.RunFrames(2);
    EXPECT_EQ(third, 3);
    EXPECT_EQ(first, 2);
    EXPECT_EQ(second, 1);
}

TEST_F(KesCoroutineTest, NestedRoutineStartsAndHandsBackOneFrameLater) {
    std::vector<int> frames;
    Notices notices;
    StartInNextUpdate([&] { KesCoroutine::Start(Parent(frames, false), notices.Handler()); });
    runtime.RunFrames(6);
    // parent at 1, child's first step at 2, child ends at 3, parent resumes at 4
    EXPECT_EQ(frames, (std::vector<int>{1, 2, 4}));
    EXPECT_EQ(notices.causes, std::vector<Cause>{Cause::Ok});
    EXPECT_EQ(notices.frames, std::vector<int>{4});
}

TEST_F(KesCoroutineTest, FailureInNestedRoutineEndsTheHandleWithError) {
    Engine::LogCapture log;
    std::vector<int> frames;
    Notices notices;
    CoroutineInfoPtr info;
    StartInNextUpdate([&] { info = KesCoroutine::Start(Parent(frames, true), notices.Handler()); });
    runtime.RunFrames(6);
    EXPECT_EQ(frames, (std::vector<int>{1, 2}));  // the parent never resumes
    EXPECT_EQ(notices.frames, std::vector<int>{3});
    EXPECT_EQ(notices.causes, std::vector<Cause>{Cause::Error});
    EXPECT_EQ(info->errorMessage, "child failed");
    EXPECT_TRUE(log.Contains("child failed"));
}

TEST_F(KesCoroutineTest, FailingHandlerIsLoggedAndTheHandleStillRemoved) {
    Engine::LogCapture log;
    int steps = 0;
    auto info = KesCoroutine::Start(Immediate(steps), [](const CoroutineInfoPtr&, Cause) {
        throw std::runtime_error("handler failed");
    });
    EXPECT_TRUE(log.Contains("handler failed"));
    EXPECT_FALSE(KesCoroutine::Exist(info));
}

TEST_F(KesCoroutineTest, EventResumesOldestFirst) {
    CoroutineEvent event;
    int r1 = 0, r2 = 0, r3 = 0;
    Notices n1, n2, n3;
    auto i1 = KesCoroutine::Start(ParkOn(event, r1), n1.Handler());
    auto i2 = KesCoroutine::Start(ParkOn(event, r2), n2.Handler());
    auto i3 = KesCoroutine::Start(ParkOn(event, r3), n3.Handler());
    runtime.RunFrames(2);
    EXPECT_EQ(event.PendingCount(), 3u);
    EXPECT_TRUE(i1->IsParked() && i2->IsParked() && i3->IsParked());
    event.Continue(2);
    EXPECT_EQ(r1 + r2 + r3, 2);
    EXPECT_EQ(r3, 0);
    EXPECT_EQ(n1.causes, std::vector<Cause>{Cause::Ok});
    event.ContinueAll();
    EXPECT_EQ(r3, 1);
    EXPECT_EQ(KesCoroutine::coroutineCount(), 0);
    event.Continue();  // nothing queued
}

TEST_F(KesCoroutineTest, ClearedEventLeavesRoutinesListedUntilResumedByHand) {
    CoroutineEvent event;
    int resumed = 0;
    Notices notices;
    auto info = KesCoroutine::Start(ParkOn(event, resumed), notices.Handler());
    event.Clear();
    runtime.RunFrames(3);
    EXPECT_TRUE(KesCoroutine::Exist(info));
    EXPECT_TRUE(info->IsParked());
    EXPECT_TRUE(notices.causes.empty());
    KesCoroutine::StopCoroutine();  // a parked routine ends when it is resumed
    runtime.RunFrames(1);
    EXPECT_TRUE(notices.causes.empty());
    KesCoroutine::instance()->ResumeCoroutine(info);
    EXPECT_EQ(notices.causes, std::vector<Cause>{Cause::Break});
    EXPECT_EQ(resumed, 0);
}

TEST_F(KesCoroutineTest, ResumingADrivenHandleIsIgnored) {
    int steps = 0;
    auto info = KesCoroutine::Start(Forever(steps));
    KesCoroutine::instance()->ResumeCoroutine(info);
    runtime.RunFrames(3);
    EXPECT_EQ(steps, 4);  // one driver only
}

TEST_F(KesCoroutineTest, EmptyEnumeratorIsRejected) {
    EXPECT_THROW(KesCoroutine::Start(Enumerator()), std::invalid_argument);
    EXPECT_EQ(KesCoroutine::coroutineCount(), 0);
}

// PendingTime counts from each routine's own last step, also in the middle of a frame's pass:
// a routine later in the pass last stepped in the previous frame, an earlier one in this frame.
TEST_F(KesCoroutineTest, PendingTimeCountsFromTheLastStepWithinAPass) {
    CoroutineInfoPtr a, b, c;
    std::vector<double> lastStep(3, -1);
    int checked = 0;
    bool disable = false;
    auto body = [&](int self) -> Enumerator {
        for (;;) {
            const double now = Engine::Time::time();
            if (self == 0 && disable) KesCoroutine::instance()->SetEnabled(false);
            if (const CoroutineInfoPtr& own = self == 0 ? a : self == 1 ? b : c)
                EXPECT_DOUBLE_EQ(own->PendingTime(), 0.0);  // also once a routine before it has ended
            if (self != 1 && b && lastStep[1] >= 0) {
                // a steps before b, c after it
                EXPECT_DOUBLE_EQ(b->PendingTime(), self == 0 ? now - lastStep[1] : 0.0);
                ++checked;
            }
            lastStep[static_cast<std::size_t>(self)] = now;
            EXPECT_DOUBLE_EQ(Engine::Time::time() - now, 0.0);
            co_yield nullptr;
        }
    };
    auto leading = []() -> Enumerator {
        for (int i = 0; i < 2; ++i) co_yield nullptr;
    };
    KesCoroutine::Start(leading());
    a = KesCoroutine::Start(body(0));
    b = KesCoroutine::Start(body(1));
    c = KesCoroutine::Start(body(2));
    for (int i = 0; i < 4; ++i) {
        runtime.Step();
        for (const CoroutineInfoPtr& info : {a, b, c}) EXPECT_DOUBLE_EQ(info->PendingTime(), 0.0);
    }
    EXPECT_EQ(checked, 9);  // c at its start, then a and c in each of the four frames
    // Disabled in a's step: b and c did not step in that frame and keep their last step's time.
    const double stepped = lastStep[1];
    disable = true;
    runtime.Step();
    EXPECT_DOUBLE_EQ(a->PendingTime(), 0.0);
    EXPECT_GT(Engine::Time::time(), stepped);
    EXPECT_DOUBLE_EQ(b->PendingTime(), Engine::Time::time() - stepped);
    EXPECT_DOUBLE_EQ(c->PendingTime(), Engine::Time::time() - lastStep[2]);
    EXPECT_DOUBLE_EQ(lastStep[1], stepped);
}

// Stops and time-outs of routines that step every frame: a stop asked during a pass ends a
// routine later in that pass before it steps, and one earlier in it at its step of the next
// frame; a time-out ends a routine at its first step after the time.
TEST_F(KesCoroutineTest, StopsAndTimeOutsAreSeenAtTheNextStepOfAFrameRoutine) {
    int a = 0, b = 0, c = 0, d = 0;
    CoroutineInfoPtr first, last;
    auto stopper = [&]() -> Enumerator {
        for (;;) {
            if (++b == 3) {
                first->Stop();
                last->Stop();
            }
            co_yield nullptr;
        }
    };
    Notices notices, timed;
    first = KesCoroutine::Start(Forever(a), notices.Handler());
    KesCoroutine::Start(stopper());
    last = KesCoroutine::Start(Forever(c), notices.Handler());
    KesCoroutine::Start(Forever(d), timed.Handler(), nullptr, 0.05);
    runtime.RunFrames(2);  // steps at frames 0 (the start), 1, 2
    EXPECT_EQ(notices.causes, (std::vector<Cause>{Cause::Break}));
    EXPECT_EQ(c, 2);
    EXPECT_EQ(a, 3);
    runtime.RunFrames(1);
    EXPECT_EQ(notices.causes, (std::vector<Cause>{Cause::Break, Cause::Break}));
    EXPECT_EQ(notices.frames, (std::vector<int>{2, 3}));
    EXPECT_EQ(a, 3);
    EXPECT_EQ(b, 4);
    while (timed.causes.empty() && Engine::Time::time() < 10) runtime.Step();
    EXPECT_EQ(timed.causes, std::vector<Cause>{Cause::TimeOut});
    EXPECT_EQ(d, timed.frames.at(0));  // no step in the frame it timed out
    EXPECT_GT(Engine::Time::time(), 0.05);
}

// A yielded value is read after the step and gone once the body resumes, also when the body
// ends right after it; frames start on a cache line, and a freed small frame is reused.
TEST(EnumeratorTest, YieldedValuesLastUntilTheNextStepAndFramesStartOnALine) {
    auto waitThenEnd = []() -> Enumerator { co_yield Engine::WaitForSeconds{2}; };
    auto waitThenNothing = [](int& steps) -> Enumerator {
        Engine::WaitForSeconds wait{3};
        co_yield wait;  // an lvalue: copied, the local stays as it was
        ++steps;
        co_yield nullptr;
        EXPECT_DOUBLE_EQ(wait.seconds, 3);
    };
    auto large = [](int& sum) -> Enumerator {
        volatile char block[600] = {};  // a frame of more than four lines
        block[599] = 7;
        co_yield nullptr;
        sum += block[599];
    };
    Enumerator first = waitThenEnd();
    ASSERT_TRUE(first.MoveNext());
    EXPECT_FALSE(first.YieldedNothing());
    Yielded value = first.TakeCurrent();
    ASSERT_TRUE(std::holds_alternative<Engine::WaitInstruction>(value));
    EXPECT_DOUBLE_EQ(std::get<Engine::WaitForSeconds>(std::get<Engine::WaitInstruction>(value)).seconds, 2);
    EXPECT_TRUE(first.YieldedNothing());
    EXPECT_FALSE(first.MoveNext());
    EXPECT_TRUE(first.YieldedNothing());

    int steps = 0;
    Enumerator second = waitThenNothing(steps);
    ASSERT_TRUE(second.MoveNext());
    EXPECT_FALSE(second.YieldedNothing());  // not taken: the next step drops it
    ASSERT_TRUE(second.MoveNext());
    EXPECT_TRUE(second.YieldedNothing());
    EXPECT_FALSE(second.MoveNext());
    EXPECT_EQ(steps, 1);

    int sum = 0;
    Enumerator big = large(sum);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(big.Address()) % 64, 0u);
    ASSERT_TRUE(big.MoveNext());
    EXPECT_FALSE(big.MoveNext());
    EXPECT_EQ(sum, 7);

    Enumerator small = Forever(steps);
    void* const frame = small.Address();
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(frame) % 64, 0u);
    small = Enumerator();
    EXPECT_EQ(Forever(steps).Address(), frame);
}

TEST(CoroutineListTest, GrowsBy128AndSwapRemoves) {
    CoroutineList list;
    std::vector<CoroutineInfoPtr> infos;
    for (int i = 0; i < 129; ++i) {
        infos.push_back(std::make_shared<CoroutineInfo>());
        list.Add(infos.back());
    }
    EXPECT_EQ(list.capacity(), 256);
    EXPECT_EQ(list.count(), 129);

    CoroutineList three;
    auto a = std::make_shared<CoroutineInfo>(), b = std::make_shared<CoroutineInfo>(), c = std::make_shared<CoroutineInfo>();
    three.Add(a);
    three.Add(b);
    three.Add(c);
    three.Remove(*a);
    EXPECT_EQ(a->index, -1);
    EXPECT_EQ(three.count(), 2);
    EXPECT_EQ(three.At(0), c);
    EXPECT_EQ(c->index, 0);
    EXPECT_EQ(three.At(2), nullptr);
    EXPECT_FALSE(three.Exist(a.get()));
    three.Remove(*a);  // not listed: nothing
    EXPECT_EQ(three.count(), 2);
}

// Budget: frames of 50 ms against a target of 30 fps; each read of the real-time source
// advances it by 2 ms, so the third routine of a frame finds 6 ms used.
class CoroutineBudgetTest : public ::testing::Test {
protected:
    void SetUp() override { RegisterCoreBaseTypes(Engine::TypeRegistry::Instance()); }
    std::vector<int> RunBudget(std::uint32_t seed, int routines, int frames, std::vector<int>* perRoutine = nullptr,
                               int* longestDeferral = nullptr) {
        Engine::RuntimeOptions options;
        options.fixedFrameInterval = 0.05;
        Engine::Runtime runtime(options);
        KesCoroutine* scheduler = KesCoroutine::instance();
        double now = 0;
        scheduler->SetRealtimeSource([&now] { return now += 0.002; });
        scheduler->SetRandomSeed(seed);
        KesCoroutine::SetCostTimeLimit(30, 0.005);
        std::vector<int> steps(static_cast<size_t>(routines), 0);
        for (int i = 0; i < routines; ++i) KesCoroutine::Start(Forever(steps[static_cast<size_t>(i)]));
        std::vector<int> ranPerFrame;
        std::vector<int> lastRun(static_cast<size_t>(routines), 0), before = steps;
        int longest = 0;
        for (int f = 1; f <= frames; ++f) {
            runtime.Step();
            int ran = 0;
            for (size_t i = 0; i < steps.size(); ++i) {
                if (steps[i] != before[i]) {
                    ++ran;
                    lastRun[i] = f;
                } else {
                    longest = std::max(longest, f - lastRun[i]);
                }
            }
            before = steps;
            ranPerFrame.push_back(ran);
        }
        if (perRoutine) *perRoutine = steps;
        if (longestDeferral) *longestDeferral = longest;
        return ranPerFrame;
    }
};

TEST_F(CoroutineBudgetTest, RoutinesAfterTheBudgetAreDeferredAsDocumented) {
    int longest = 0;
    std::vector<int> ran = RunBudget(7, 200, 12, nullptr, &longest);
    EXPECT_EQ(ran[0], 2);            // two steps fit in 5 ms; the first deferral is certain
    EXPECT_GT(ran[1], 60);           // second attempt: deferred with probability 1/2
    EXPECT_LT(ran[1], 140);
    EXPECT_LE(longest, 3);           // never deferred more than three frames in a row
    EXPECT_EQ(RunBudget(7, 200, 12), ran);  // the seed fixes the draws
}

TEST(CoroutineBudgetOffTest, FastFramesAndDisabledBudgetNeverDefer) {
    RegisterCoreBaseTypes(Engine::TypeRegistry::Instance());
    for (auto [interval, fps, cost] : {std::tuple{1.0 / 60, 30.0, 0.005}, std::tuple{0.05, 0.0, 0.005},
                                       std::tuple{0.05, 30.0, 0.0}}) {
        Engine::RuntimeOptions options;
        options.fixedFrameInterval = interval;
        Engine::Runtime runtime(options);
        double now = 0;
        KesCoroutine::instance()->SetRealtimeSource([&now] { return now += 0.01; });
        KesCoroutine::SetCostTimeLimit(fps, cost);
        int steps = 0;
        KesCoroutine::Start(Forever(steps));
        runtime.RunFrames(5);
        EXPECT_EQ(steps, 6) << interval << " " << fps << " " << cost;
    }
}

}  // namespace
}  // namespace Kestrune::Tests
