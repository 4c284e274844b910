/*
 * Pins down when behaviours receive their notices and when objects really go away. Most tests
 * attach a Recorder, act between or inside frames driven by Runtime::Step, and compare the log
 * with an exact sequence. Ref handles serve as probes, since they turn null once their object is
 * gone. Later tests cover coroutines, which end with their behaviour, and objects that destroy
 * themselves from inside their own notice. The expected orders rely on one fixed step per frame
 * and on objects being visited in creation order.
 */
#include <gtest/gtest.h>

#include <functional>
#include <utility>

#include "engine/core/application.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "tests/engine/core/recorder.h"

using namespace Engine;
using EngineTest::AddRecorder;
using EngineTest::Log;
using EngineTest::Recorder;

namespace {

// With the frame interval equal to the fixed step, each frame logs exactly one FixedUpdate. Other
// values would change the expected sequences of this fixture's tests.
RuntimeOptions SixtyHz() {
    RuntimeOptions o;
    o.fixedFrameInterval = 0.02;  // one fixed step per frame
    o.fixedDeltaTime = 0.02;
    return o;
}

class LifecycleTest : public ::testing::Test {
protected:
    Log log;  // outlives the runtime, whose teardown still notifies
    Runtime rt{SixtyHz()};
};

TEST_F(LifecycleTest, OrderOverTwoFramesAndDestroy) {
    GameObject* go = GameObject::Create("a");
    AddRecorder(*go, log, "a");
    rt.Step();
    rt.Step();
    Destroy(go);
    EXPECT_EQ(log.size(), 9u);  // Destroy is deferred: nothing yet
    rt.Step();

    const Log expected = {
        "a:Awake",       "a:OnEnable",                                     // at creation
        "a:Start",       "a:FixedUpdate", "a:Update",     "a:LateUpdate",  // frame 1
        "a:FixedUpdate", "a:Update",      "a:LateUpdate",                  // frame 2
        "a:OnDisable",   "a:OnDestroy",                                    // end of frame 3
    };
    // Frame 3 runs no per-frame notice: the object is already marked for destruction.
    EXPECT_EQ(log, expected);
}

// One row of the table: act runs on a live child object and its recorder, and expected holds only
// the notices that act causes.
struct ToggleCase {
    const char* name;
    std::function<void(GameObject&, Recorder&)> act;
    Log expected;
};

TEST_F(LifecycleTest, EnableAndActivationTable) {
    const std::vector<ToggleCase> cases = {
        {"disable behaviour", [](GameObject&, Recorder& r) { r.SetEnabled(false); }, {"t:OnDisable"}},
        {"disable twice",
         [](GameObject&, Recorder& r) {
             r.SetEnabled(false);
             r.SetEnabled(false);
         },
         {"t:OnDisable"}},
        {"disable then enable",
         [](GameObject&, Recorder& r) {
             r.SetEnabled(false);
             r.SetEnabled(true);
         },
         {"t:OnDisable", "t:OnEnable"}},
        {"deactivate object", [](GameObject& g, Recorder&) { g.SetActive(false); }, {"t:OnDisable"}},
        {"deactivate parent",
         [](GameObject& g, Recorder&) { g.transform()->parent()->gameObject()->SetActive(false); },
         {"t:OnDisable"}},
        {"disabled behaviour on deactivated object",
         [](GameObject& g, Recorder& r) {
             // OnDisable follows the change from active and enabled to not. Switching the object
             // off and on adds nothing while the behaviour itself stays disabled.
             r.SetEnabled(false);
             g.SetActive(false);
             g.SetActive(true);
         },
         {"t:OnDisable"}},
        {"destroy immediate",
         [](GameObject& g, Recorder&) { DestroyImmediate(&g); },
         {"t:OnDisable", "t:OnDestroy"}},
        {"destroy the component",
         [](GameObject&, Recorder& r) { DestroyImmediate(&r); },
         {"t:OnDisable", "t:OnDestroy"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* parent = GameObject::Create("p");
        GameObject* go = GameObject::Create("t");
        go->transform()->SetParent(parent->transform());
        // The recorder keeps a pointer to this log, so the parent has to be destroyed at the end
        // of the loop body, before the log goes out of scope.
        Log local;
        Recorder* r = AddRecorder(*go, local, "t");
        // Drops the Awake and OnEnable written while the recorder was attached.
        local.clear();
        c.act(*go, *r);
        EXPECT_EQ(local, c.expected);
        // The parent outlives each act, even where the child or the recorder is already gone, so
        // destroying it cleans up after each case. Do not use r or go after act.
        DestroyImmediate(parent);
    }
}

TEST_F(LifecycleTest, InactiveObjectWakesOnFirstActivation) {
    GameObject* go = GameObject::Create("x");
    go->SetActive(false);
    auto* r = go->AddComponent<Recorder>();
    // The log can be set after AddComponent because Awake waits for the first activation. On an
    // active object Awake would already have run with a null log.
    r->log = &log;
    rt.Step();
    EXPECT_TRUE(log.empty());
    go->SetActive(true);
    rt.Step();
    EXPECT_EQ(log, (Log{"r:Awake", "r:OnEnable", "r:Start", "r:FixedUpdate", "r:Update", "r:LateUpdate"}));
}

TEST_F(LifecycleTest, DisabledBehaviourAwakesButStartsOnlyWhenEnabled) {
    GameObject* go = GameObject::Create("x");
    go->SetActive(false);
    auto* r = go->AddComponent<Recorder>();
    r->log = &log;
    r->SetEnabled(false);
    // Activation wakes a disabled behaviour too, but OnEnable and Start are held back until it is
    // enabled.
    go->SetActive(true);
    rt.Step();
    EXPECT_EQ(log, (Log{"r:Awake"}));
    r->SetEnabled(true);
    // SetEnabled has just logged OnEnable. Clearing leaves only what the next frame adds.
    log.clear();
    rt.Step();
    EXPECT_EQ(log, (Log{"r:Start", "r:FixedUpdate", "r:Update", "r:LateUpdate"}));
}

TEST_F(LifecycleTest, ComponentAddedDuringUpdateStartsNextFrame) {
    GameObject* go = GameObject::Create("x");
    Recorder* spawner = AddRecorder(*go, log, "s");
    GameObject* other = GameObject::Create("y");
    rt.Step();
    log.clear();
    spawner->onUpdate = [&](Recorder& self) {
        self.onUpdate = nullptr;
        auto* n = other->AddComponent<Recorder>();
        // The object is active, so Awake and OnEnable ran inside AddComponent while the log was
        // still null. That is why the expected list has neither for n.
        n->log = &log;
        n->tag = "n";
    };
    rt.Step();  // n is added during this Update
    rt.Step();
    const Log expected = {"s:FixedUpdate", "s:Update",      "s:LateUpdate",  // frame 2, n created: no notices
                          "n:Start",       "s:FixedUpdate", "n:FixedUpdate", "s:Update",
                          "n:Update",      "s:LateUpdate",  "n:LateUpdate"};
    EXPECT_EQ(log, expected);
}

TEST_F(LifecycleTest, RefReadsNullOnlyAfterDeferredDestroy) {
    GameObject* go = GameObject::Create("x");
    GameObject* child = GameObject::Create("c");
    child->transform()->SetParent(go->transform());
    auto* comp = child->AddComponent<Recorder>();
    Ref<GameObject> ref(go);
    Ref<Recorder> compRef(comp);
    Ref<Transform> childTransform(child->transform());

    // The request reaches the child and its components at once, but the objects stay alive, and
    // the handles valid, until the frame ends.
    Destroy(go);
    EXPECT_TRUE(ref);
    EXPECT_TRUE(ref->IsDestroyRequested());
    EXPECT_TRUE(compRef->IsDestroyRequested());
    rt.Step();
    EXPECT_FALSE(ref);
    EXPECT_FALSE(compRef);
    EXPECT_FALSE(childTransform);
    EXPECT_TRUE(ref == nullptr);
    Ref<GameObject> copy = ref;  // copies of a dead handle stay null
    EXPECT_EQ(copy.Get(), nullptr);
}

TEST_F(LifecycleTest, DestroyImmediateInTheMiddleOfAFrame) {
    GameObject* a = GameObject::Create("a");
    GameObject* b = GameObject::Create("b");
    Recorder* ra = AddRecorder(*a, log, "a");
    AddRecorder(*b, log, "b");
    Ref<GameObject> refB(b);
    bool seenNull = false;
    ra->onUpdate = [&](Recorder& self) {
        // The hook runs again in the second frame, when b is gone. Without this test it would pass
        // null to DestroyImmediate.
        if (!refB) return;
        // Object a was created first, so its Update comes before b's. Destroying b here removes
        // b's pending Update and LateUpdate from the frame already under way.
        DestroyImmediate(refB.Get());
        seenNull = !refB;
    };
    rt.Step();
    EXPECT_TRUE(seenNull);
    const Log frame1 = {"a:Start",  "b:Start",     "a:FixedUpdate", "b:FixedUpdate",
                        "a:Update", "b:OnDisable", "b:OnDestroy",   "a:LateUpdate"};
    // Two objects with two creation notices each make the four entries skipped here.
    EXPECT_EQ(Log(log.begin() + 4, log.end()), frame1);  // after both Awake/OnEnable pairs
    rt.Step();                                           // no dangling call to b
}

TEST_F(LifecycleTest, DestroyRequestedInOnDestroyRunsSameFrame) {
    GameObject* a = GameObject::Create("a");
    GameObject* b = GameObject::Create("b");
    struct Chain : Behaviour {
        Ref<GameObject> next;
        // This request arrives while the frame's destructions are being carried out. One Step is
        // enough for b to go as well, so the queue is worked until no new requests remain.
        void OnDestroy() override { Destroy(next.Get()); }
    };
    a->AddComponent<Chain>()->next = b;
    Ref<GameObject> refB(b);
    Destroy(a);
    rt.Step();
    EXPECT_FALSE(refB);
}

TEST_F(LifecycleTest, DestroyingTransformIsRejected) {
    GameObject* a = GameObject::Create("a");
    // A transform cannot be removed on its own. Both forms of destruction refuse it with the same
    // exception.
    EXPECT_THROW(Destroy(a->transform()), std::invalid_argument);
    EXPECT_THROW(DestroyImmediate(a->transform()), std::invalid_argument);
}

TEST_F(LifecycleTest, AdoptedObjectsLiveUntilDestroyedOrTheEnd) {
    Lifecycle& lifecycle = rt.lifecycle();
    // Adopt takes over the unique_ptr, so the lifecycle owns the object and the Ref only observes
    // it.
    Ref<Object> deferred(lifecycle.Adopt(std::make_unique<Object>()));
    Ref<Object> immediate(lifecycle.Adopt(std::make_unique<Object>()));
    Ref<Object> kept(lifecycle.Adopt(std::make_unique<Object>()));
    Destroy(deferred.Get());
    Destroy(deferred.Get());  // a second request is ignored
    EXPECT_TRUE(deferred);
    DestroyImmediate(immediate.Get());
    EXPECT_FALSE(immediate);
    rt.Step();
    EXPECT_FALSE(deferred);
    EXPECT_TRUE(kept);
    // Of the three adopted objects only kept is left: one went at once and one at the end of the
    // frame.
    EXPECT_EQ(lifecycle.adoptedCount(), 1u);

    // It lives on the stack and was never adopted, so the lifecycle must refuse it rather than
    // free memory it does not own.
    Object stranger;  // owned elsewhere (a catalog asset, say)
    EXPECT_THROW(Destroy(&stranger), std::invalid_argument);
    lifecycle.DestroyAll();
    EXPECT_FALSE(kept);
}

TEST_F(LifecycleTest, RoutinesStopWithTheirBehaviour) {
    GameObject* go = GameObject::Create("x");
    auto* r = go->AddComponent<Recorder>();
    int steps = 0;
    // The coroutine body reaches steps through this lambda object, so the lambda must outlive the
    // routines made from it.
    auto counting = [&]() -> Routine {
        for (;;) {
            ++steps;
            co_yield WaitNextFrame{};
        }
    };
    r->StartCoroutine(counting());
    EXPECT_EQ(steps, 1);  // first step runs at once
    rt.RunFrames(3);      // a routine started between frames resumes from the second frame on
    EXPECT_EQ(steps, 3);
    r->SetEnabled(false);
    rt.RunFrames(2);
    EXPECT_EQ(steps, 3);
    // A disabled behaviour cannot take a new routine. The refused one never runs its first step,
    // or the count below would be higher.
    EXPECT_THROW(r->StartCoroutine(counting()), std::logic_error);

    r->SetEnabled(true);
    r->StartCoroutine(counting());
    Destroy(go);  // stops at once, not at the end of the frame
    rt.RunFrames(3);
    // The three earlier steps plus the first step of the new routine make 4. The frames after
    // Destroy add none.
    EXPECT_EQ(steps, 4);
    EXPECT_EQ(rt.routines().Count(), 0u);
}

// Destroy of a parent, asked from an earlier behaviour's Update, ends the per-frame calls and
// routines of the whole tree in that same frame; a routine started after the request does not
// resume either.
TEST_F(LifecycleTest, DestroyRequestEndsCallsAndRoutinesOfTheTreeAtOnce) {
    int updates = 0, lateUpdates = 0;  // outlive the counter, freed at the end of the frame
    struct Counter : Behaviour {
        int* updates = nullptr;
        int* lateUpdates = nullptr;
        void Update() override { ++*updates; }
        void LateUpdate() override { ++*lateUpdates; }
    };
    struct Killer : Behaviour {
        GameObject* target = nullptr;
        void Update() override {
            // The exchange clears target before Destroy is called, so later frames neither repeat
            // the request nor touch a freed object.
            if (target) Destroy(std::exchange(target, nullptr));
        }
    };
    // Created before the counter so that its Update runs first. In the other order the counter
    // would still get one more Update in the frame of the request.
    auto* killer = GameObject::Create("killer")->AddComponent<Killer>();
    GameObject* parent = GameObject::Create("parent");
    GameObject* child = GameObject::Create("child");
    child->transform()->SetParent(parent->transform());
    auto* counter = child->AddComponent<Counter>();
    counter->updates = &updates;
    counter->lateUpdates = &lateUpdates;
    int steps = 0, lateSteps = 0;
    // Captures nothing and takes the counter by reference, so a copy kept in a std::function works
    // as well. The referenced int must outlive the routine.
    auto counting = [](int& n) -> Routine {
        for (;;) {
            ++n;
            co_yield WaitNextFrame{};
        }
    };
    rt.RunFrames(1);
    counter->StartCoroutine(counting(steps));
    rt.RunFrames(2);
    ASSERT_EQ(updates, 3);
    // One step at the start, none in the frame right after it, one in the second frame: 2 steps,
    // against 3 updates over the three frames so far.
    ASSERT_EQ(steps, 2);
    killer->target = parent;
    struct LateStarter : Behaviour {
        Behaviour* on = nullptr;
        int* n = nullptr;
        std::function<Routine(int&)> make;
        void LateUpdate() override {
            // Starts a routine on a behaviour that is doomed but not yet freed. The pointer is
            // dropped straight away because the counter is gone once this frame ends.
            if (on && on->IsDestroyRequested()) on->StartCoroutine(make(*n)), on = nullptr;
        }
    };
    auto* late = GameObject::Create("late")->AddComponent<LateStarter>();
    late->on = counter;
    late->n = &lateSteps;
    late->make = counting;
    rt.RunFrames(1);  // the destroy comes before the counter's turn
    EXPECT_EQ(updates, 3);
    EXPECT_EQ(lateUpdates, 3);
    EXPECT_EQ(steps, 2);
    EXPECT_EQ(lateSteps, 1);  // its first step only
    rt.RunFrames(2);
    EXPECT_EQ(lateSteps, 1);
    EXPECT_EQ(rt.routines().Count(), 0u);
}

}  // namespace

namespace {

// Behaviours that destroy their own object from inside a notice.
struct SelfDestroyer : Behaviour {
    // Names the single notice that triggers the destruction. Being static, it is shared by both
    // components and can be set before either exists.
    static inline const char* when = "";
    void Awake() override { Check("Awake"); }
    void OnEnable() override { Check("OnEnable"); }
    void OnDisable() override { Check("OnDisable"); }
    void OnApplicationQuit() override { Check("Quit"); }
    void Check(const char* now) {
        // The conversion to std::string compares the text. Two plain pointers would compare
        // addresses.
        if (std::string(when) == now) DestroyImmediate(gameObject());
    }
};

TEST(LifecycleReentry, ObjectDestroyedFromItsOwnNotice) {
    for (const char* when : {"Awake", "OnEnable", "OnDisable", "Quit"}) {
        SCOPED_TRACE(when);
        Runtime rt;
        SelfDestroyer::when = when;
        Scene& s = rt.scenes().CreateScene("S");
        GameObject* go = GameObject::Create("a", &s);
        go->AddComponent<SelfDestroyer>();
        // With two components and a child, the first destruction happens while others in the same
        // tree may still be waiting for their notice.
        go->AddComponent<SelfDestroyer>();
        GameObject::Create("child", &s)->transform()->SetParent(go->transform());
        Ref<GameObject> ref(go);
        // The scene wakes here, so the Awake and OnEnable cases destroy the object during this
        // call.
        rt.scenes().AddLoadedScene(s, LoadSceneMode::Single);
        // The handle is asked again before each use because the object may have vanished in the
        // step before. The OnDisable case ends on this line.
        if (ref) ref->SetActive(false);
        if (ref) ref->SetActive(true);
        Application::Quit();
        rt.Step();
        EXPECT_FALSE(ref);
        SelfDestroyer::when = "";
    }
}

}  // namespace
