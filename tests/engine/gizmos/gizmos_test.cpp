/*
 * Checks the line recorder and the walk that draws a scene's overlays through drawers registered
 * per component type. The suite fills one shared type registry with a small class hierarchy, and
 * each test gets its own runtime, scene and recorder. Markers put their x into the lines they
 * draw, so the list of x values returned by DrawnXs shows which components drew and in what order.
 */
#include "engine/render/gizmos.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/core_types.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/log/log_capture.h"

namespace Engine {
namespace {

// A component type that draws one line at its own x, and types derived from it.
class Marker : public Behaviour {
public:
    float x = 0;
};
// DerivedMarker gets no drawer of its own and relies on Marker's, while OwnDrawerMarker and
// FailingMarker register theirs. Plain has none on itself.
class DerivedMarker final : public Marker {};
class OwnDrawerMarker final : public Marker {};
class FailingMarker final : public Marker {};
class Plain final : public Behaviour {};

class GizmosTest : public ::testing::Test {
protected:
    // The registry is static, so types and drawers are registered once for the suite instead of
    // before each test.
    static void SetUpTestSuite() {
        RegisterCoreTypes(registry);
        registry.Register<Marker, Behaviour>("Tests.Marker");
        registry.Register<DerivedMarker, Marker>("Tests.DerivedMarker");
        registry.Register<OwnDrawerMarker, Marker>("Tests.OwnDrawerMarker");
        registry.Register<FailingMarker, Marker>("Tests.FailingMarker");
        registry.Register<Plain, Behaviour>("Tests.Plain");
        GizmoDrawers::Register<Marker>(registry, [](Marker& m, GizmoRecorder& g) {
            g.DrawLine({m.x, 0, 0}, {m.x, 1, 0});
        });
        GizmoDrawers::Register<OwnDrawerMarker>(registry, [](OwnDrawerMarker& m, GizmoRecorder& g) {
            // Ends at y 2 where Marker's line ends at y 1, which tells the two drawers apart.
            g.DrawLine({m.x, 0, 0}, {m.x, 2, 0});
        });
        GizmoDrawers::Register<FailingMarker>(
            registry, [](FailingMarker&, GizmoRecorder&) { throw std::runtime_error("overlay failed"); });
    }
    void SetUp() override {
        scene = &runtime.scenes().CreateScene("Main", 1);
        runtime.scenes().AddLoadedScene(*scene, LoadSceneMode::Single, true);
    }

    template <class T>
    T* Add(const char* name, float x, GameObject* parent = nullptr) {
        GameObject* go = GameObject::Create(name, scene);
        if (parent) go->transform()->SetParent(parent->transform(), false);
        T* c = go->AddComponent<T>();
        c->x = x;
        return c;
    }
    // Clears the recorder first, so repeated calls in a test do not add up. The lines stay in
    // gizmos afterwards for closer checks.
    std::vector<float> DrawnXs() {
        gizmos.Clear();
        GizmoDrawers::DrawScene(*scene, gizmos, registry);
        std::vector<float> xs;
        for (const GizmoLine& l : gizmos.Lines()) xs.push_back(l.from.x);
        return xs;
    }

    static inline TypeRegistry registry;
    // Declared before runtime, so it is built first and destroyed last and also captures what the
    // runtime logs while shutting down.
    LogCapture log;
    Runtime runtime;
    Scene* scene = nullptr;
    GizmoRecorder gizmos;
};

TEST_F(GizmosTest, TheRecorderKeepsEachLinesColourAndClearStartsOverInWhite) {
    gizmos.DrawLine({0, 0, 0}, {1, 2, 3});
    // The colour applies to lines drawn from here on; the first line keeps the white it was
    // recorded with.
    gizmos.color = Color::blue;
    gizmos.DrawLine({4, 5, 6}, {7, 8, 9});
    ASSERT_EQ(gizmos.Lines().size(), 2u);
    EXPECT_EQ(gizmos.Lines()[0].color, Color::white);
    EXPECT_EQ(gizmos.Lines()[0].to, Vector3(1, 2, 3));
    EXPECT_EQ(gizmos.Lines()[1].color, Color::blue);
    EXPECT_EQ(gizmos.Lines()[1].from, Vector3(4, 5, 6));
    gizmos.Clear();
    EXPECT_TRUE(gizmos.Lines().empty());
    EXPECT_EQ(gizmos.color, Color::white);
}

TEST_F(GizmosTest, ASceneDrawsItsActiveEnabledComponentsDepthFirstWithTheNearestDrawer) {
    Marker* root = Add<Marker>("root", 1);
    Add<DerivedMarker>("child", 2, root->gameObject());  // the base's drawer
    root->gameObject()->AddComponent<Plain>();           // no drawer
    Add<Marker>("second root", 3);
    // The child's 2 comes before the second root's 3, since a root's subtree is finished before
    // the next root.
    EXPECT_EQ(DrawnXs(), (std::vector<float>{1, 2, 3}));

    Add<OwnDrawerMarker>("own", 4);
    ASSERT_EQ(DrawnXs().size(), 4u);
    EXPECT_EQ(gizmos.Lines()[3].to.y, 2);  // its own drawer, not the base's

    root->SetEnabled(false);  // the behaviour is skipped, its children still draw
    EXPECT_EQ(DrawnXs(), (std::vector<float>{2, 3, 4}));
    // Enabled again first, so that the missing 1 and 2 below come from the inactive object alone.
    root->SetEnabled(true);
    root->gameObject()->SetActive(false);  // the whole subtree is skipped
    EXPECT_EQ(DrawnXs(), (std::vector<float>{3, 4}));
}

TEST_F(GizmosTest, ADrawerThatThrowsIsLoggedAndTheOthersStillDraw) {
    Add<FailingMarker>("failing", 1);
    Add<Marker>("after", 2);
    // The failing drawer belongs to the first root, so the 2 shows that the walk goes on after the
    // exception.
    EXPECT_EQ(DrawnXs(), (std::vector<float>{2}));
    EXPECT_TRUE(log.Contains("overlay failed"));
}

}  // namespace
}  // namespace Engine
