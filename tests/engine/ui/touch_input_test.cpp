/*
 * Drives the event system with simulated fingers and compares what the target component logs with
 * what the static Input device reports. Touches go through the event system, which updates the
 * device list and sends the pointer events; mouse state is set on Input directly. Input is shared
 * by the whole process, so the fixture resets it on both sides of each test.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/ui/event_interfaces.h"
#include "engine/ui/input.h"
#include "tests/engine/ui/ui_test_support.h"

namespace Engine::UiTests {
namespace {

// Records pointer events with their pointer ids.
class PointerLog : public Behaviour,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerClickHandler {
public:
    void OnPointerDown(PointerEventData& e) override { log.push_back("down" + std::to_string(e.pointerId)); }
    void OnPointerUp(PointerEventData& e) override { log.push_back("up" + std::to_string(e.pointerId)); }
    void OnPointerClick(PointerEventData& e) override {
        log.push_back("click" + std::to_string(e.pointerId));
    }
    std::vector<std::string> log;
};

class TouchInputTest : public UiFixture {
protected:
    TouchInputTest() {
        Input::Reset();
        // The base fixture is already built here, so Box can parent the target to its canvas. The
        // game object owns the component; the fixture only points to it.
        target = Box("Target", nullptr, Rect(0, 0, 400, 400))->AddComponent<PointerLog>();
    }
    ~TouchInputTest() override { Input::Reset(); }
    PointerLog* target = nullptr;
};

TEST_F(TouchInputTest, TwoFingersHaveTheirOwnPressesAndAreListedOnTheDevice) {
    events->TouchDown(0, Vector2(100, 100));
    events->TouchDown(1, Vector2(200, 200));
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::GetTouch(1).position, Vector2(200, 200));
    events->TouchMove(1, Vector2(220, 200));
    EXPECT_EQ(Input::GetTouch(1).position, Vector2(220, 200));
    events->TouchUp(0, Vector2(100, 100));  // finger 1 keeps its press
    EXPECT_EQ(Input::touchCount(), 1);
    // GetTouch takes a position in the list, not a finger id: once finger 0 lifts, finger 1 moves
    // to index 0.
    EXPECT_EQ(Input::GetTouch(0).fingerId, 1);
    events->TouchUp(1, Vector2(220, 200));
    EXPECT_EQ(Input::touchCount(), 0);
    // Finger 1 moved 20 pixels but stayed on the target, so its release still counts as a click.
    EXPECT_EQ(target->log, (std::vector<std::string>{"down0", "down1", "up0", "click0", "up1", "click1"}));
    EXPECT_THROW(Input::GetTouch(0), std::out_of_range);
}

TEST_F(TouchInputTest, MouseAndWheelStateIsWhatWasLastSet) {
    Input::SetMousePosition(Vector2(5, 6));
    Input::SetMouseButton(0, true);
    Input::SetMouseScrollDelta(Vector2(0, 0.1f));
    EXPECT_EQ(Input::mousePosition(), Vector2(5, 6));
    EXPECT_TRUE(Input::GetMouseButton(0));
    EXPECT_FALSE(Input::GetMouseButton(1));
    EXPECT_FALSE(Input::GetMouseButton(7));
    EXPECT_FLOAT_EQ(Input::mouseScrollDelta().y, 0.1f);
    events->TouchDown(-1, Vector2(1, 1));  // negative ids are no fingers
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_TRUE(target->log.empty());
}

}  // namespace
}  // namespace Engine::UiTests
