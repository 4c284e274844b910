/*
 * Sends simulated pointer input through the event system to boxes on a canvas and checks which
 * objects receive which events, and in what order. Recorder components append each event to a log
 * owned by the fixture, so one comparison covers both target and sequence. Later tests use real
 * buttons to check selection, submit and blocked clicks. Tests clear the log between steps, since
 * hover state carries over from one pointer call to the next.
 */
#include "engine/ui/event_system.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/log/log_capture.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/event_interfaces.h"
#include "tests/engine/ui/ui_test_support.h"

namespace Engine::UiTests {
namespace {

// Records every pointer event it receives as "<object>:<event>".
struct Recorder : Behaviour,
                  IPointerEnterHandler,
                  IPointerExitHandler,
                  IPointerDownHandler,
                  IPointerUpHandler,
                  IPointerClickHandler,
                  IBeginDragHandler,
                  IDragHandler,
                  IEndDragHandler,
                  IDropHandler {
    // Must be set before the first event, because Note dereferences it unchecked; Record does so
    // right after adding the component.
    std::vector<std::string>* log = nullptr;
    void Note(const char* what) { log->push_back(gameObject()->name() + ":" + what); }
    void OnPointerEnter(PointerEventData&) override { Note("enter"); }
    void OnPointerExit(PointerEventData&) override { Note("exit"); }
    void OnPointerDown(PointerEventData&) override { Note("down"); }
    void OnPointerUp(PointerEventData&) override { Note("up"); }
    void OnPointerClick(PointerEventData&) override { Note("click"); }
    void OnBeginDrag(PointerEventData&) override { Note("begin"); }
    void OnDrag(PointerEventData&) override { Note("drag"); }
    void OnEndDrag(PointerEventData&) override { Note("end"); }
    void OnDrop(PointerEventData&) override { Note("drop"); }
};

class EventSystemTest : public UiFixture {
protected:
    // Attaches a Recorder that writes to the fixture's log, so events from several objects end up
    // in one ordered list.
    Recorder* Record(GameObject* go) {
        auto* r = go->AddComponent<Recorder>();
        r->log = &log;
        return r;
    }
    std::vector<std::string> log;
};

using Log = std::vector<std::string>;

TEST_F(EventSystemTest, ClickSendsEnterDownUpClick) {
    Record(Box("A", nullptr, Rect(0, 0, 100, 100)));
    events->Click(Vector2(50, 50));
    EXPECT_EQ(log, (Log{"A:enter", "A:down", "A:up", "A:click"}));
    log.clear();
    events->PointerMove(Vector2(500, 500));
    EXPECT_EQ(log, (Log{"A:exit"}));
}

TEST_F(EventSystemTest, EnterAndExitStopAtTheCommonAncestor) {
    GameObject* parent = Box("P", nullptr, Rect(0, 0, 200, 100));
    Record(parent);
    Record(Box("L", parent->transform(), Rect(0, 0, 100, 100)));
    Record(Box("R", parent->transform(), Rect(100, 0, 100, 100)));
    // The pointer enters the child first and then its parent. Moving on to R stays inside P, so P
    // gets neither an exit nor a second enter.
    events->PointerMove(Vector2(50, 50));
    EXPECT_EQ(log, (Log{"L:enter", "P:enter"}));
    log.clear();
    events->PointerMove(Vector2(150, 50));
    EXPECT_EQ(log, (Log{"L:exit", "R:enter"}));
}

TEST_F(EventSystemTest, PressBubblesToTheNearestHandlerAndClickNeedsTheSameTarget) {
    GameObject* button = Box("Button", nullptr, Rect(0, 0, 100, 100));
    Record(button);
    Box("Label", button->transform(), Rect(10, 10, 20, 20));  // no handler: the press bubbles up
    events->Click(Vector2(15, 15));
    EXPECT_EQ(log, (Log{"Button:enter", "Button:down", "Button:up", "Button:click"}));
    log.clear();
    Record(Box("Other", nullptr, Rect(200, 0, 100, 100)));
    // The pointer already hovers over Button after the click, so no enter precedes this press.
    events->PointerDown(Vector2(50, 50));
    // The up event goes to the object that was pressed, not to the one under the pointer, and it
    // comes before the hover change.
    events->PointerUp(Vector2(250, 50));  // released elsewhere: no click
    EXPECT_EQ(log, (Log{"Button:down", "Button:up", "Button:exit", "Other:enter"}));
}

TEST_F(EventSystemTest, DragBeginsPastTheThresholdAndDropsOnTheTarget) {
    Record(Box("Source", nullptr, Rect(0, 0, 100, 100)));
    Record(Box("Target", nullptr, Rect(200, 0, 100, 100)));
    events->PointerDown(Vector2(50, 50));
    // A move of 5 pixels leaves no entry in the log. The next one ends 200 pixels from the press,
    // so the drag begins then, after the hover events of that same move.
    events->PointerMove(Vector2(55, 50));  // under the 10 pixel threshold
    events->PointerMove(Vector2(250, 50));
    events->PointerUp(Vector2(250, 50));
    // On release the source gets its up event, then the target its drop, then the source its end.
    // No click follows a drag.
    EXPECT_EQ(log, (Log{"Source:enter", "Source:down", "Source:exit", "Target:enter", "Source:begin", "Source:drag",
                        "Source:up", "Target:drop", "Source:end"}));
}

TEST_F(EventSystemTest, ClickObjectReportsWhetherThePressReachedTheObject) {
    GameObject* a = Box("A", nullptr, Rect(0, 0, 100, 100));
    Record(a);
    EXPECT_TRUE(events->ClickObject(a));
    GameObject* cover = Box("Cover", nullptr, Rect(0, 0, 100, 100));
    log.clear();
    // Cover has no handler of its own but lies on top and takes the press, so A gets no click and
    // the result is false. Deactivating Cover uncovers A again.
    EXPECT_FALSE(events->ClickObject(a));
    EXPECT_EQ(std::count(log.begin(), log.end(), "A:click"), 0);
    cover->SetActive(false);
    EXPECT_TRUE(events->ClickObject(a));
    a->SetActive(false);
    EXPECT_FALSE(events->ClickObject(a));
    EXPECT_FALSE(events->ClickObject(nullptr));
}

struct Thrower : Behaviour, IPointerClickHandler {
    void OnPointerClick(PointerEventData&) override { throw std::runtime_error("handler failed"); }
};

TEST_F(EventSystemTest, AFailingHandlerIsLoggedAndTheOthersRun) {
    GameObject* a = Box("A", nullptr, Rect(0, 0, 100, 100));
    // Added before the Recorder on the same object, so the throw comes first and the recorded
    // click shows that the remaining handlers still ran.
    a->AddComponent<Thrower>();
    Record(a);
    LogCapture capture;
    events->Click(Vector2(50, 50));
    EXPECT_TRUE(capture.Contains(LogType::Exception, "handler failed"));
    EXPECT_EQ(log.back(), "A:click");
}

TEST_F(EventSystemTest, SelectionFollowsPressesAndGetsNavigationEvents) {
    GameObject* a = Box("A", nullptr, Rect(0, 0, 100, 100));
    auto* button = a->AddComponent<Button>();
    int clicks = 0;
    button->onClick.Add([&] { ++clicks; });
    events->Click(Vector2(50, 50));
    EXPECT_EQ(events->currentSelectedGameObject(), a);
    EXPECT_TRUE(button->IsSelected());
    // Submit goes to the selected object and triggers the button's onClick, which raises the count
    // from 1 to 2 without a pointer press.
    EXPECT_TRUE(events->SendSubmit());
    EXPECT_EQ(clicks, 2);
    events->Click(Vector2(600, 600));  // nothing there: the selection goes
    EXPECT_EQ(events->currentSelectedGameObject(), nullptr);
    EXPECT_FALSE(button->IsSelected());
    EXPECT_FALSE(events->SendSubmit());
}

TEST_F(EventSystemTest, NonInteractableButtonsIgnoreClicksButStillBlock) {
    // Lies under the button with the same rectangle, so anything that slipped through the button
    // would show up in the log.
    Record(Box("Back", nullptr, Rect(0, 0, 100, 100)));
    GameObject* a = Box("A", nullptr, Rect(0, 0, 100, 100));
    auto* button = a->AddComponent<Button>();
    int clicks = 0;
    button->onClick.Add([&] { ++clicks; });
    struct Case {
        const char* name;
        bool interactable, groupInteractable, ignoreParentGroups;
        int clicks;
    };
    // A click counts only when the button's own flag and its group's flag are both on; turning off
    // either one gives 0.
    const Case cases[] = {
        {"Interactable", true, true, false, 1},
        {"OwnFlagOff", false, true, false, 0},
        {"GroupOff", true, false, false, 0},
    };
    auto* group = a->AddComponent<CanvasGroup>();
    for (const Case& c : cases) {
        // Count and log are reset for each row, because the button, the group and the handler are
        // shared by all of them.
        clicks = 0;
        log.clear();
        button->interactable = c.interactable;
        group->interactable = c.groupInteractable;
        events->Click(Vector2(50, 50));
        EXPECT_EQ(clicks, c.clicks) << c.name;
        EXPECT_TRUE(log.empty()) << c.name;  // the button's object took the hit
    }
}

}  // namespace
}  // namespace Engine::UiTests
