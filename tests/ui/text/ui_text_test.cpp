/*
 * Checks the typewriter effect of the screen and billboard texts frame by frame. The runtime
 * advances a fixed 1/64 s per step, so the tests count frames and do not depend on the wall clock.
 * Starting sets the count of visible characters, later steps raise it, and the value 99999 stands
 * for showing everything once typing has ended or was stopped.
 */
#include "kestrune/ui/text/ui_text.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/runtime.h"
#include "engine/types/type_registry.h"
#include "engine/ui/ui_object.h"
#include "kestrune/ui/text/billboard_text.h"
#include "kestrune/ui/text/register_types.h"

namespace Kestrune::UI::Tests {
namespace {

class UITextTest : public ::testing::Test {
protected:
    // The first character shows after one frame (the routine's step after its frame wait).
    void StepToFirstCharacter() {
        runtime.Step();
        ASSERT_EQ(text->maxVisibleCharacters, 1);
    }
    UITextTest() {
        RegisterUiTextTypes(Engine::TypeRegistry::Instance());
        text = Engine::CreateUIObject("Text")->AddComponent<UIText>();
        text->horizontalOverflow = Engine::HorizontalWrapMode::Overflow;
    }
    // 64 frames per second; the interval of 1/16 s is four frames (both exact in binary).
    static constexpr float kInterval = 0.0625f;
    static Engine::RuntimeOptions SixtyFourHz() {
        Engine::RuntimeOptions o;
        o.fixedFrameInterval = 1.0 / 64;
        return o;
    }
    // Declared before `text` and built before the constructor body, which creates the text object.
    Engine::Runtime runtime{SixtyFourHz()};
    UIText* text = nullptr;
};

TEST_F(UITextTest, TypeWriterRevealsOneCharacterPerInterval) {
    text->SetText("abcdefghij");
    text->StartTypeWriter(kInterval);
    EXPECT_EQ(text->maxVisibleCharacters, 0);
    StepToFirstCharacter();
    std::vector<int> perInterval;
    // Three frames must change nothing and the fourth adds a character. In the last round all 10
    // are visible already, so the interval ends the typing and sets 99999 instead of 11.
    for (int i = 0; i < 10; ++i) {
        runtime.RunFrames(3);
        EXPECT_EQ(text->maxVisibleCharacters, i + 1);  // not before the interval is over
        runtime.Step();
        perInterval.push_back(text->maxVisibleCharacters);
    }
    EXPECT_EQ(perInterval, (std::vector<int>{2, 3, 4, 5, 6, 7, 8, 9, 10, 99999}));
    EXPECT_FALSE(text->IsTyping());
}

TEST_F(UITextTest, RestartBeginsAtZeroAndStopShowsEverything) {
    text->SetText("abcdef");
    text->StartTypeWriter(kInterval);
    StepToFirstCharacter();
    runtime.RunFrames(8);
    // Eight frames are two intervals, so the count is 1 + 2 = 3.
    EXPECT_EQ(text->maxVisibleCharacters, 3);
    text->StartTypeWriter(kInterval);
    EXPECT_EQ(text->maxVisibleCharacters, 0);
    StepToFirstCharacter();
    runtime.RunFrames(8);
    // Were the first routine still running beside the second, the count would have passed 3.
    EXPECT_EQ(text->maxVisibleCharacters, 3);  // the old routine no longer counts
    text->StopTypeWriter();
    EXPECT_EQ(text->maxVisibleCharacters, 99999);
    // One more interval shows that no stopped routine writes the count again.
    runtime.RunFrames(4);
    EXPECT_EQ(text->maxVisibleCharacters, 99999);
    EXPECT_FALSE(text->IsTyping());
}

TEST_F(UITextTest, EmptyTextShowsAllAfterOneInterval) {
    text->StartTypeWriter(kInterval);
    // The count becomes 1 even though there is no character to show.
    StepToFirstCharacter();
    runtime.RunFrames(4);
    EXPECT_EQ(text->maxVisibleCharacters, 99999);
}

TEST_F(UITextTest, DestroyingTheTextEndsItsTypeWriter) {
    text->SetText("abc");
    text->StartTypeWriter(kInterval);
    runtime.Step();
    Engine::Destroy(text->gameObject());
    // Three intervals, enough for the pending routine to have resumed several times had it
    // outlived its text.
    runtime.RunFrames(12);  // no use of the destroyed text (sanitizers watch)
    SUCCEED();
}

TEST_F(UITextTest, BillboardTypeWriterStartsWithoutWaitingAFrame) {
    auto* plate = Engine::CreateUIObject("Plate")->AddComponent<BillboardText>();
    plate->horizontalOverflow = Engine::HorizontalWrapMode::Overflow;
    plate->SetText("abc");
    plate->StartTypeWriter(kInterval);
    // The count is 1 straight after the call, so no frame is stepped first and each round below is
    // one whole interval.
    EXPECT_EQ(plate->maxVisibleCharacters, 1);
    std::vector<int> perInterval;
    for (int i = 0; i < 3; ++i) {
        runtime.RunFrames(4);
        perInterval.push_back(plate->maxVisibleCharacters);
    }
    EXPECT_EQ(perInterval, (std::vector<int>{2, 3, 99999}));
    EXPECT_FALSE(plate->IsTyping());
    // An interval that is not a number is refused with an exception.
    EXPECT_THROW(plate->StartTypeWriter(std::nanf("")), std::invalid_argument);
}

}  // namespace
}  // namespace Kestrune::UI::Tests
