/*
 * Tests a CullingGroup, which works out for a set of spheres whether a camera sees them and in
 * which distance band they lie. The fixture loads a scene with one camera, ties the group to it
 * and collects the reported events. Some tests call Evaluate directly and read the results, while
 * others run whole frames, in which the runtime evaluates the group itself. The last two cover a
 * camera that is switched off or destroyed, and callbacks that throw or dispose the group.
 */
#include "engine/culling/culling_group.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/render/camera.h"

namespace Engine {
namespace {

// A runtime whose loaded scene holds a camera at the origin looking along +z.
struct CullingFixture : ::testing::Test {
    CullingFixture() {
        Scene& scene = runtime.scenes().CreateScene("S", 1);
        GameObject* go = GameObject::Create("Camera", &scene);
        camera = go->AddComponent<Camera>();
        runtime.scenes().AddLoadedScene(scene, LoadSceneMode::Single);
        group.SetTargetCamera(camera);
        group.SetDistanceReferencePoint(camera->transform());
        // Three limits make four bands, 0 to 3, the last holding whatever lies at 100 or more.
        const float bounds[] = {30, 40, 100};
        group.SetBoundingDistances(bounds);
        group.SetStateChangedCallback([this](const CullingGroupEvent& e) { events.push_back(e); });
    }
    Runtime runtime;
    Camera* camera = nullptr;
    CullingGroup group;
    std::vector<CullingGroupEvent> events;
};

TEST_F(CullingFixture, DistanceBandsFollowTheBounds) {
    // A limit belongs to the band beyond it: 29.9 is in band 0 and 30 in band 1. The distance runs
    // to the centre of the sphere, since a radius of 1 does not pull the one at 30 back into band
    // 0.
    const float distances[] = {0, 29.9f, 30, 35, 39.9f, 40, 99, 100, 150};
    const int bands[] = {0, 0, 1, 1, 1, 2, 2, 3, 3};
    std::vector<BoundingSphere> spheres;
    for (float d : distances) spheres.push_back({Vector3(0, 0, d), 1});
    group.SetBoundingSpheres(spheres);
    group.Evaluate();
    for (size_t i = 0; i < spheres.size(); ++i)
        EXPECT_EQ(group.GetDistance(static_cast<int>(i)), bands[i]) << i;
    // The reference may be moved apart from the camera.
    group.SetDistanceReferencePoint(Vector3(0, 0, 150));
    group.Evaluate();
    EXPECT_EQ(group.GetDistance(8), 0);
    EXPECT_EQ(group.GetDistance(0), 3);
}

TEST_F(CullingFixture, VisibilityIsTheSphereTouchingTheView) {
    struct Case {
        BoundingSphere sphere;
        bool visible;
    };
    // A sphere counts as soon as part of it reaches into the view. At z = 0.1 a radius of 0.1 ends
    // at 0.2, still before the near plane, while 0.3 reaches 0.4 and passes it.
    const Case cases[] = {
        {{{0, 0, 10}, 0.5f}, true},   {{{0, 0, -10}, 0.5f}, false},   // behind
        {{{40, 0, 10}, 0.5f}, false}, {{{40, 0, 10}, 35}, true},      // beside, reaching in
        {{{0, 0, 1500}, 1}, false},   {{{0, 0, 0.1f}, 0.1f}, false},  // beyond far, before near
        {{{0, 0, 0.1f}, 0.3f}, true},
    };
    std::vector<BoundingSphere> spheres;
    for (const Case& c : cases) spheres.push_back(c.sphere);
    group.SetBoundingSpheres(spheres);
    group.Evaluate();
    for (size_t i = 0; i < spheres.size(); ++i)
        EXPECT_EQ(group.IsVisible(static_cast<int>(i)), cases[i].visible) << i;

    camera->orthographic = true;  // half height 5, half width 5 x 16/9
    camera->orthographicSize = 5;
    // The half width is about 8.89, so x = 8 is inside. At y = 6 a radius of 0.1 reaches down only
    // to 5.9, above the edge at 5, while 1.5 reaches 4.5.
    spheres = {{{8, 0, 10}, 0.1f}, {{0, 6, 10}, 0.1f}, {{0, 6, 10}, 1.5f}};
    group.SetBoundingSpheres(spheres);
    group.Evaluate();
    EXPECT_TRUE(group.IsVisible(0));
    EXPECT_FALSE(group.IsVisible(1));
    EXPECT_TRUE(group.IsVisible(2));
}

TEST_F(CullingFixture, ReportsOnlyChangesAtTheCullingStageOfEachFrame) {
    std::vector<BoundingSphere> spheres = {{{0, 0, 10}, 1}, {{0, 0, -10}, 1}, {{0, 0, 50}, 1}};
    group.SetBoundingSpheres(spheres);
    EXPECT_FALSE(group.IsVisible(0));  // nothing evaluated yet
    runtime.Step();
    // A sphere starts out invisible in band 0. Sphere 0 becomes visible, and sphere 2 becomes
    // visible and moves to band 2, as 50 lies between 40 and 100.
    ASSERT_EQ(events.size(), 2u);  // sphere 1 stays invisible in band 0
    EXPECT_EQ(events[0].index, 0);
    EXPECT_TRUE(events[0].hasBecomeVisible());
    EXPECT_EQ(events[1].index, 2);
    EXPECT_EQ(events[1].currentDistance, 2);
    EXPECT_EQ(events[1].previousDistance, 0);

    events.clear();
    runtime.Step();
    EXPECT_TRUE(events.empty());

    // The group sees this change without another SetBoundingSpheres, so it reads the caller's
    // array. The vector must stay alive and in place while the group uses it. Both changes arrive
    // in a single event.
    spheres[0].position = Vector3(0, 0, -35);  // behind and one band further
    runtime.Step();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_TRUE(events[0].hasBecomeInvisible());
    EXPECT_EQ(events[0].currentDistance, 1);
}

TEST_F(CullingFixture, WithoutALiveCameraNothingIsVisible) {
    std::vector<BoundingSphere> spheres = {{{0, 0, 10}, 1}};
    group.SetBoundingSpheres(spheres);
    group.Evaluate();
    ASSERT_TRUE(group.IsVisible(0));
    camera->SetEnabled(false);
    group.Evaluate();
    EXPECT_FALSE(group.IsVisible(0));
    // Brings the view back, so that the next check is about the destroyed camera and not the
    // disabled one.
    camera->SetEnabled(true);
    group.Evaluate();
    DestroyImmediate(camera->gameObject());
    group.Evaluate();
    EXPECT_FALSE(group.IsVisible(0));
    EXPECT_EQ(group.GetDistance(0), 0);  // the reference stays where the camera was
}

TEST_F(CullingFixture, TheCallbackMayDisposeTheGroupAndThrowingIsLogged) {
    std::vector<BoundingSphere> spheres = {{{0, 0, 10}, 1}, {{0, 0, 20}, 1}, {{0, 0, 30}, 1}};
    group.SetBoundingSpheres(spheres);
    int calls = 0;
    group.SetStateChangedCallback([&](const CullingGroupEvent& e) {
        ++calls;
        // The exception has to be caught for each event separately, or the remaining spheres would
        // go unreported.
        if (e.index == 0) throw std::runtime_error("listener failed");
        // Disposes the group while it is still handing out events, so the loop must check for this
        // after each call.
        group.Dispose();
    });
    runtime.Step();
    EXPECT_EQ(calls, 2);  // the throw did not stop sphere 1; disposing stopped sphere 2
    EXPECT_TRUE(group.disposed());
    runtime.Step();
    EXPECT_EQ(calls, 2);
}

}  // namespace
}  // namespace Engine
