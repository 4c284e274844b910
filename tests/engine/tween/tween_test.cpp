/*
 * Drives tweens and sequences by stepping a Runtime frame by frame and checks the values they
 * write, their callbacks and when they become inactive. Tweens::To and its siblings need no
 * further call to start, since the frames advance them through the shared TweenRunner. Tweens
 * meant for a sequence are built directly with make_shared, because one already in use is refused.
 * Frame counts convert to seconds at 60 to the second, so 30 frames are half a second.
 */
#include "engine/tween/tween_runner.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/transform.h"
#include "engine/log/log_capture.h"
#include "engine/tween/register_types.h"
#include "engine/types/type_registry.h"

namespace Engine {
namespace {

// 60 frames a second.
class TweenTest : public ::testing::Test {
protected:
    // The registry is shared by the whole process, so this runs again for each test on types that
    // may already be registered.
    void SetUp() override { RegisterTweenTypes(TypeRegistry::Instance()); }
    // Getter and setter capture the fixture, so a tween made here reads and writes the value
    // member; tests set that member to choose the start.
    std::shared_ptr<Tweener<float>> Value(float end, float duration) {
        return Tweens::To([this] { return value; }, [this](float v) { value = v; }, end, duration);
    }

    Runtime runtime;
    float value = 0;
};

TEST_F(TweenTest, MovesOverItsDurationAndCompletesOnce) {
    int completed = 0;
    auto tween = Value(10, 1);
    tween->SetEase(Ease::Linear).OnComplete([&] { ++completed; });
    runtime.RunFrames(30);
    EXPECT_NEAR(value, 5, 1e-3);
    // That makes 70 frames for a 60-frame tween; the ten extra show that the value stays at the
    // end and the handler does not run again.
    runtime.RunFrames(40);
    EXPECT_FLOAT_EQ(value, 10);
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(tween->IsActive());
    EXPECT_EQ(TweenRunner::Instance().count(), 0u);
}

TEST_F(TweenTest, StartValueIsReadAfterTheDelay) {
    auto tween = Value(10, 1);
    tween->SetEase(Ease::Linear).SetDelay(0.5f);
    // Set after the tween exists but before its delay ends, so it becomes the start: halfway from
    // 4 to 10 is 7. A start read at creation would give 5.
    value = 4;
    runtime.RunFrames(30);
    EXPECT_FLOAT_EQ(value, 4);
    runtime.RunFrames(30);
    EXPECT_NEAR(value, 7, 1e-3);
}

TEST_F(TweenTest, KillStopsWhereItIsOrJumpsToTheEnd) {
    const struct {
        bool complete;
        float value;
        int completions;
    } cases[] = {{false, 2.5f, 0}, {true, 10, 1}};
    // Fifteen frames are a quarter of the second, so the value is 2.5 at the kill. Kill(true)
    // writes the end value and runs the completion handler once; Kill(false) does neither, and the
    // later frames confirm that nothing moves afterwards.
    for (const auto& c : cases) {
        value = 0;
        int completed = 0;
        auto tween = Value(10, 1);
        tween->SetEase(Ease::Linear).OnComplete([&] { ++completed; });
        runtime.RunFrames(15);
        tween->Kill(c.complete);
        runtime.RunFrames(30);
        EXPECT_NEAR(value, c.value, 1e-3) << c.complete;
        EXPECT_EQ(completed, c.completions) << c.complete;
    }
}

TEST_F(TweenTest, LoopsRestartFromTheStartValue) {
    auto tween = Value(10, 0.5f);
    tween->SetEase(Ease::Linear).SetLoops(3);
    // One loop is 30 frames, so 45 frames end halfway through the second: one completed loop and a
    // value of 5. The next 60 pass the total of 90.
    runtime.RunFrames(45);
    EXPECT_NEAR(value, 5, 1e-3);
    EXPECT_EQ(tween->completedLoops(), 1);
    runtime.RunFrames(60);
    EXPECT_FLOAT_EQ(value, 10);
    EXPECT_FALSE(tween->IsActive());
}

TEST_F(TweenTest, PausedAndScaledTime) {
    auto scaled = Value(10, 1);
    scaled->SetEase(Ease::Linear);
    float other = 0;
    auto unscaled = Tweens::To([&] { return other; }, [&](float v) { other = v; }, 10, 1);
    // SetUpdate(true) puts this tween on unscaled time, so it keeps moving while the time scale is
    // 0.
    unscaled->SetEase(Ease::Linear).SetUpdate(true);
    Time::SetTimeScale(0);
    runtime.RunFrames(30);
    EXPECT_FLOAT_EQ(value, 0);
    EXPECT_NEAR(other, 5, 1e-3);
    // The time scale is global, so it goes back to 1 here; after that, Pause alone holds the
    // scaled tween still.
    Time::SetTimeScale(1);
    scaled->Pause();
    runtime.RunFrames(6);
    EXPECT_FLOAT_EQ(value, 0);
    scaled->Play();
    runtime.RunFrames(6);
    EXPECT_NEAR(value, 1, 1e-3);
}

TEST_F(TweenTest, FailingSetterOrHandlerIsLoggedAndEndsOnlyItsTween) {
    LogCapture log;
    auto failing = Tweens::To([] { return 0.0f; }, [](float) { throw std::runtime_error("setter failed"); }, 1, 1);
    auto finishing = Value(10, 0.1f);
    finishing->SetEase(Ease::Linear).OnComplete([] { throw std::runtime_error("handler failed"); });
    runtime.RunFrames(30);
    EXPECT_FALSE(failing->IsActive());
    EXPECT_FLOAT_EQ(value, 10);
    EXPECT_TRUE(log.Contains(LogType::Exception, "setter failed"));
    EXPECT_TRUE(log.Contains(LogType::Exception, "handler failed"));
    // Exactly two entries over 30 frames show that the throwing setter was called once and its
    // tween ended, not retried on each frame. The other tween had already written 10 before its
    // handler threw.
    EXPECT_EQ(log.Count(LogType::Exception), 2u);
    EXPECT_EQ(TweenRunner::Instance().count(), 0u);
}

TEST_F(TweenTest, LinkedTweenDiesWithItsObject) {
    GameObject* go = GameObject::Create("Mover");
    auto tween = Tweens::Move(*go->transform(), Vector3(10, 0, 0), 1);
    tween->SetEase(Ease::Linear);
    runtime.RunFrames(30);
    EXPECT_NEAR(go->transform()->position().x, 5, 1e-3);
    // Half the duration is still left, so the tween can only be inactive because its object went
    // away. The test does not touch go after this point.
    Destroy(go);
    runtime.RunFrames(2);
    EXPECT_FALSE(tween->IsActive());
}

TEST_F(TweenTest, SequencePlaysItsPartsInOrderAndRepeats) {
    std::vector<std::string> events;
    auto seq = Tweens::NewSequence();
    auto first = std::make_shared<Tweener<float>>([this] { return value; }, [this](float v) { value = v; }, 10, 0.5f);
    first->SetEase(Ease::Linear);
    seq->AppendCallback([&] { events.push_back("start"); });
    seq->Append(first);
    seq->AppendInterval(0.25f);
    seq->AppendCallback([&] { events.push_back("end"); });
    seq->SetLoops(2);
    // Callbacks take no time, so a pass lasts 0.5 + 0.25 = 0.75 seconds, or 45 frames. After 15 +
    // 40 = 55 frames the second pass has begun, which is why "start" appears twice before the
    // second "end".
    EXPECT_FLOAT_EQ(seq->Duration(), 0.75f);
    runtime.RunFrames(15);
    EXPECT_NEAR(value, 5, 1e-3);
    EXPECT_EQ(events, (std::vector<std::string>{"start"}));
    runtime.RunFrames(40);
    EXPECT_EQ(events, (std::vector<std::string>{"start", "end", "start"}));
    runtime.RunFrames(60);
    EXPECT_EQ(events, (std::vector<std::string>{"start", "end", "start", "end"}));
    EXPECT_FALSE(seq->IsActive());
}

TEST_F(TweenTest, EndlessSequenceKilledFromItsOwnCallbackStops) {
    int calls = 0;
    std::shared_ptr<Sequence> seq = Tweens::NewSequence();
    seq->Append(std::make_shared<Tweener<float>>([this] { return value; }, [this](float v) { value = v; }, 10, 0.25f));
    // The callback captures seq by reference; a captured shared_ptr copy would make the sequence
    // own itself. Kill runs here while the sequence is still being stepped, and must stop the
    // loops at once: 60 frames would otherwise cover several quarter-second passes.
    seq->AppendCallback([&] {
        ++calls;
        seq->Kill();
    });
    seq->SetLoops(-1);
    runtime.RunFrames(60);
    EXPECT_EQ(calls, 1);
    EXPECT_FLOAT_EQ(value, 10);
    EXPECT_FALSE(seq->IsActive());
    seq.reset();
}

// A tween has one driver at a time, either the runner or a single sequence. Append therefore
// refuses a started tween, null, the sequence itself and a tween it already holds, and the runner
// refuses one that a sequence holds.
TEST_F(TweenTest, SequenceRefusesTweensInUse) {
    auto seq = Tweens::NewSequence();
    auto child = Value(1, 1);
    runtime.RunFrames(1);  // started on the runner
    EXPECT_THROW(seq->Append(child), std::invalid_argument);
    EXPECT_THROW(seq->Append(nullptr), std::invalid_argument);
    EXPECT_THROW(seq->Append(seq), std::invalid_argument);
    auto fresh = std::make_shared<Tweener<float>>([] { return 0.f; }, [](float) {}, 1, 1);
    seq->Append(fresh);
    EXPECT_THROW(seq->Append(fresh), std::invalid_argument);
    EXPECT_THROW(TweenRunner::Instance().Add(fresh), std::invalid_argument);
}

TEST_F(TweenTest, VectorAndColorValues) {
    Color color(0, 0, 0, 1);
    auto c = Tweens::To([&] { return color; }, [&](Color v) { color = v; }, Color(1, 0.5f, 0, 1), 1);
    c->SetEase(Ease::Linear);
    // Channels are interpolated separately: halfway, red is 0.5 and green, heading for 0.5, is
    // 0.25.
    runtime.RunFrames(30);
    EXPECT_NEAR(color.r, 0.5f, 1e-3);
    EXPECT_NEAR(color.g, 0.25f, 1e-3);
}

TEST_F(TweenTest, ChangeValuesRestartsFromTheGivenStart) {
    auto tween = Value(10, 1);
    tween->SetEase(Ease::Linear);
    runtime.RunFrames(30);
    tween->ChangeValues(100, 200, 2);
    runtime.RunFrames(30);
    EXPECT_NEAR(value, 150, 1e-2);
}

}  // namespace
}  // namespace Engine
