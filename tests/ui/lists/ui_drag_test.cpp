/*
 * Drives a drag component through simulated touches, a mouse and a wheel, and compares the script
 * callbacks it fires with expected text. Input goes in through the event system or the global
 * Input state, and a runtime step lets the component act on it. The Lua handlers append to a log
 * table that Log() reads back. Tests therefore follow one order: inject input, step frames, then
 * compare the log. Press counts and the press scale are read straight from the component.
 */
#include "kestrune/ui/lists/ui_drag.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/transform.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/graphic_raycaster.h"
#include "engine/ui/input.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_object.h"
#include "tests/integration/script_errors/app_vm.h"
#include "tests/integration/support/application_registration.h"

namespace Kestrune::UI::Tests {
namespace {

using Engine::Vector2;

// An overlay canvas with an event system and a 400 x 400 area at the bottom left carrying the
// drag component `drag`; the handlers log "down", "up", "click", "drag <on> <from> <to>" and
// "scale <delta>" into `log`, checking that the sender is the component.
class UIDragTest : public ::testing::Test {
protected:
    UIDragTest() {
        Testing::RegisterApplicationOnce();
        Engine::Input::Reset();
        Engine::GameObject* canvas = Engine::CreateUIObject("Canvas");
        canvas->AddComponent<Engine::Canvas>();
        canvas->AddComponent<Engine::GraphicRaycaster>();
        events = Engine::GameObject::Create("EventSystem")->AddComponent<Engine::EventSystem>();
        Engine::GameObject* area = Engine::CreateUIObject("Area", canvas->transform());
        auto* rt = area->GetComponent<Engine::RectTransform>();
        rt->anchorMin = rt->anchorMax = rt->pivot = Vector2::zero;
        rt->sizeDelta = Vector2(400, 400);
        area->AddComponent<Engine::Image>();
        drag = area->AddComponent<UIDrag>();
        app.vm.SetGlobal("drag", drag);
        // The chunk returns no value, so an empty result proves that it ran without an error; a
        // script error would come back as text.
        EXPECT_EQ(
            app.Lua("log = {} "
                    "local function v(p) return string.format('%g,%g', p.x, p.y) end "
                    "local function add(s, sender) log[#log + 1] = sender == drag and s or 'bad sender' end "
                    "drag.OnPointerDownHandler = function(p, s) add('down', s) end "
                    "drag.OnPointerUpHandler = function(p, s) add('up', s) end "
                    "drag.OnClickHandler = function(p, s) add('click', s) end "
                    "drag.OnDragHandler = function(on, from, to, s) add('drag ' .. tostring(on) .. ' ' .. "
                    "v(from) .. ' ' .. v(to), s) end "
                    "drag.OnScaleHandler = function(d, s) add('scale ' .. d, s) end"),
            "");
        app.runtime.Step();
    }
    // Input is global state, so it is reset here as well as in the constructor; otherwise a touch
    // or button left down would leak into the next test.
    ~UIDragTest() override { Engine::Input::Reset(); }
    // Reading also empties the table, so a check sees just the entries since the previous Log()
    // call.
    std::string Log() { return app.Lua("local s = table.concat(log, ' | ') log = {} return s"); }
    void Frames(int n = 1) {
        for (int i = 0; i < n; ++i) app.runtime.Step();
    }

    Testing::AppVM app;
    Engine::EventSystem* events = nullptr;
    UIDrag* drag = nullptr;
};

TEST_F(UIDragTest, TapsAndTheDragThreshold) {
    struct Case {
        float firstMove, secondMove;
        std::string expected;
    } cases[] = {
        {0, 0, "down | up | click"},
        {9, 9, "down | up | click"},  // a tap that moved 9 units still clicks
        {6, 12, "down | drag true 100,100 12,0 | up | drag false 0,0 0,0"},  // 6 + 6 adds up
    };
    // The cases share one fixture. Releasing the finger and draining the log at the end of a pass
    // lets the next one start clean.
    for (const Case& c : cases) {
        events->TouchDown(0, Vector2(100, 100));
        Frames();
        events->TouchMove(0, Vector2(100 + c.firstMove, 100));
        Frames();
        // Both moves are measured from x = 100. In the third case 6 stays under the threshold and
        // 12 passes it, so the drag starts here and reports the press point 100,100 with the
        // offset 12,0.
        events->TouchMove(0, Vector2(100 + c.secondMove, 100));
        Frames();
        events->TouchUp(0, Vector2(100 + c.secondMove, 100));
        Frames();
        EXPECT_EQ(Log(), c.expected) << c.secondMove;
    }
}

TEST_F(UIDragTest, ALongPressStartsTheDragAndDropsTheClick) {
    app.Lua("drag.PressThreshold = 0.5");
    events->TouchDown(0, Vector2(100, 100));
    // The 0.5 s mark must fall between this check and the one three frames later, so a change of
    // the step length would break these counts.
    Frames(29);  // tracking began on the first frame: less than 0.5 s held
    EXPECT_EQ(Log(), "down");
    Frames(3);
    // The finger never moved, so the drag starts with a zero offset; time alone triggered it.
    EXPECT_EQ(Log(), "drag true 100,100 0,0");
    Frames(5);
    EXPECT_EQ(Log(), "");  // held still: nothing more
    events->TouchUp(0, Vector2(100, 100));
    Frames();
    EXPECT_EQ(Log(), "up | drag false 0,0 0,0");
}

TEST_F(UIDragTest, PinchReportsDistanceChangesAndASecondFingerEndsTheDrag) {
    events->TouchDown(0, Vector2(100, 100));
    Frames();
    events->TouchMove(0, Vector2(100, 130));
    Frames();
    EXPECT_EQ(Log(), "down | drag true 100,100 0,30");
    events->TouchDown(1, Vector2(200, 130));  // 100 apart
    Frames();
    EXPECT_EQ(Log(), "down | drag false 0,0 0,0");  // the first two-finger frame reports no scale
    // The distance grows from 100 to 110 and the report is old minus new, -10. Spreading the
    // fingers is negative, closing them positive.
    events->TouchMove(1, Vector2(210, 130));
    Frames();
    events->TouchMove(1, Vector2(220, 130));
    Frames();
    EXPECT_EQ(Log(), "scale -10 | scale -10");
    // Both fingers leave before the next step, so the end of the pinch is reported once, as scale
    // 0, after both up entries.
    events->TouchUp(1, Vector2(220, 130));
    events->TouchUp(0, Vector2(100, 130));
    Frames();
    EXPECT_EQ(Log(), "up | up | scale 0");  // both clicks dropped
}

TEST_F(UIDragTest, TheWheelScalesAndEndsInTheNextStillFrame) {
    // A wheel delta of 0.1 becomes -1, so scrolling up has the same sign as spreading two fingers.
    Engine::Input::SetMouseScrollDelta(Vector2(0, 0.1f));
    Frames();
    Engine::Input::SetMouseScrollDelta(Vector2::zero);
    Frames();
    // A second still frame shows that the closing scale 0 is not repeated.
    Frames();
    EXPECT_EQ(Log(), "scale -1 | scale 0");
}

TEST_F(UIDragTest, APinchWithoutADragHandlerDoesNotDropLaterClicks) {
    app.Lua("drag.OnDragHandler = nil");
    events->TouchDown(0, Vector2(100, 100));
    events->TouchDown(1, Vector2(200, 100));
    Frames();
    // The fingers close from 100 to 50 apart, giving scale 50.
    events->TouchMove(1, Vector2(150, 100));
    Frames();
    events->TouchUp(1, Vector2(150, 100));
    events->TouchUp(0, Vector2(100, 100));
    Frames();
    EXPECT_EQ(Log(), "down | down | scale 50 | up | up | scale 0");
    // Press and release fall in the same frame, and the click must still arrive: nothing from the
    // pinch may linger and suppress it.
    events->TouchDown(0, Vector2(100, 100));
    events->TouchUp(0, Vector2(100, 100));
    Frames();
    EXPECT_EQ(Log(), "down | up | click");
}

TEST_F(UIDragTest, TheMousePointerIsNoTouchNumber) {
    // A finger elsewhere on the device, then the mouse (pointer id -1) drags over the area.
    Engine::Input::SetTouch(0, Vector2(900, 900));
    Engine::Input::SetMouseButton(0, true);
    Engine::Input::SetMousePosition(Vector2(50, 50));
    events->PointerMove(Vector2(50, 50));
    events->PointerDown(Vector2(50, 50));
    Frames();
    // The position changes in Input without another PointerMove call, yet the drag must report the
    // 30 units. The idle touch at 900,900 must not be taken for this pointer.
    Engine::Input::SetMousePosition(Vector2(80, 50));
    Frames();
    EXPECT_EQ(Log(), "down | drag true 50,50 30,0");
    EXPECT_FALSE(app.log.Contains("GetTouch"));
}

TEST_F(UIDragTest, PressFeedbackAndFailingHandlers) {
    // The error is written to the log and does not escape from TouchDown.
    app.Lua("drag.PressScale = true drag.OnPointerDownHandler = function() error('down boom') end");
    events->TouchDown(0, Vector2(100, 100));
    EXPECT_TRUE(app.log.Contains("down boom"));
    EXPECT_EQ(drag->heldPointers(), 1);  // the state was updated before the handler ran
    // After two frames the scale is on its way up; five more let it settle at 1.1.
    Frames(2);
    EXPECT_GT(drag->transform()->localScale().x, 1);
    Frames(5);
    EXPECT_FLOAT_EQ(drag->transform()->localScale().x, 1.1f);
    events->TouchUp(0, Vector2(100, 100));
    Frames(6);
    EXPECT_FLOAT_EQ(drag->transform()->localScale().x, 1);
    app.Lua("drag:ResetState()");
    EXPECT_EQ(drag->heldPointers(), 0);
    // A nil event comes back as an error that names the method, so a script can find the bad call.
    EXPECT_NE(app.Lua("drag:OnPointerDown(nil)").find("error: UIDrag.OnPointerDown"), std::string::npos);
}

}  // namespace
}  // namespace Kestrune::UI::Tests
