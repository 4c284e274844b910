/*
 * Checks how a marker follows a world target: its size from radius and distance, and its place on
 * a 1280 x 720 screen. The fixture aims a camera along +z, and Placed() steps the runtime before
 * reading the marker, because a moved target shows up after a frame has run. Positions are
 * measured from the screen centre.
 */
#include "kestrune/ui/lock_target/ui_lock_target.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/ui/ui_object.h"
#include "tests/ui/support/ui_fixture.h"

namespace Kestrune::UI::Tests {
namespace {

using Engine::Vector2;
using Engine::Vector3;

// A main camera at the origin looking along +z (60 degrees, 1280 x 720) and a marker.
class LockTargetTest : public UiFixture {
protected:
    LockTargetTest() {
        Engine::GameObject* cam = Engine::GameObject::Create("Main Camera");
        cam->SetTag("MainCamera");
        camera = cam->AddComponent<Engine::Camera>();
        marker = Engine::CreateUIObject("Marker")->AddComponent<UILockTarget>();
        target = Engine::GameObject::Create("Target")->transform();
        marker->SetResolution(Vector2(1280, 720));
        Engine::GameObject* effect = Engine::CreateUIObject("Effect", marker->transform());
        particle = effect->AddComponent<Engine::UIParticle>();
        runtime.Step();  // the marker takes its rect transform
    }
    Vector2 Placed() {
        runtime.Step();
        return marker->gameObject()->GetComponent<Engine::RectTransform>()->anchoredPosition;
    }
    Engine::Camera* camera = nullptr;
    Engine::UIParticle* particle = nullptr;
    UILockTarget* marker = nullptr;
    Engine::Transform* target = nullptr;
};

TEST_F(LockTargetTest, ScaleFollowsSizeAndDistance) {
    // A larger radius enlarges the marker and a larger distance shrinks it. The last row pins
    // distance 0 to a finite 10.
    const struct {
        float radius, distance, scale;
    } cases[] = {{10, 5, 4}, {10, 30, 1}, {100, 5, 9}, {100, 0, 10}};
    for (const auto& c : cases) {
        marker->SetTarget(target, c.radius, 0);
        EXPECT_FLOAT_EQ(marker->ScaleAt(c.distance), c.scale) << c.radius << " at " << c.distance;
    }
    marker->SetTarget(target, 10, 0);
    // The camera sits at the origin, so z is the distance; 30 and then 5 repeat the first two
    // table rows through the per-frame path.
    target->SetPosition(Vector3(0, 0, 30));
    Placed();
    EXPECT_FLOAT_EQ(marker->EffectScale(), 1);
    target->SetPosition(Vector3(0, 0, 5));
    Placed();
    EXPECT_FLOAT_EQ(particle->scale, 4);  // the effect under the marker is drawn at that scale
}

TEST_F(LockTargetTest, FollowsTheTargetOnScreenAndHidesBehindTheCamera) {
    marker->SetTarget(target, 1, 2);  // raised by 1
    target->SetPosition(Vector3(0, -1, 10));
    Vector2 p = Placed();
    EXPECT_NEAR(p.x, 0, 1e-3);
    EXPECT_NEAR(p.y, 0, 1e-3);
    // Three quarters across: half of the half-width at that depth.
    const float halfWidth = std::tan(30.0f * 3.14159265f / 180.0f) * camera->aspect() * 10;
    target->SetPosition(Vector3(0.5f * halfWidth, -1, 10));
    p = Placed();
    // Half of the 640 units from the centre to the right edge is 320.
    EXPECT_NEAR(p.x, 320, 0.5);
    EXPECT_NEAR(p.y, 0, 0.5);
    target->SetPosition(Vector3(0, 0, -10));
    // A point behind the camera could still project onto the screen, so the marker is parked at x
    // -1000, beyond the left edge at -640.
    EXPECT_EQ(Placed(), Vector2(-1000, 0));
}

}  // namespace
}  // namespace Kestrune::UI::Tests
