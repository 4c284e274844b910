#include "kestrune/characters/collision/collision_helper.h"

#include <gtest/gtest.h>

#include <cmath>

#include "kestrune/characters/collision/collision_shapes.h"

namespace Kestrune::CollisionDetection {
namespace {

using Engine::Vector2;
using Engine::Vector3;

const Vector3 kForward{0, 0, 1};
const Vector3 kRight{1, 0, 0};
const Vector3 kUp{0, 1, 0};

bool Ring(Vector3 target, float radius, float min, float max, float targetHeight = 2) {
    return CollisionHelper::CheckCircleRange(Vector3::zero, target, 2, targetHeight, radius, min, max);
}
bool Rectangle(Vector3 target, float radius, float width, float length, Vector3 forward = kForward,
               Vector3 right = kRight) {
    return CollisionHelper::CheckRectangleRange(forward, right, kUp, Vector3::zero, target, 2, 2, radius,
                                                width, length);
}
bool Sector(Vector3 target, float radius, float reach, float angle, Vector3 forward = kForward) {
    return CollisionHelper::CheckSectorRange(forward, Vector3::zero, target, 2, 2, radius, 0, reach, angle);
}

TEST(CollisionHelperTest, VerticalSpansOverlapWithTheTolerance) {
    struct Case {
        float targetY, targetHeight;
        bool overlaps;
    };
    // Attacker at 0 with height 2: its span is (-2, 4].
    const Case cases[] = {{4.5f, 2, false}, {4, 2, true},      {3.9f, 2, true}, {-2, 2, true},
                          {-4, 2, false},   {-4, 1.9f, false}, {-10, 20, true}, {-4, 2.01f, true}};
    for (const Case& c : cases)
        EXPECT_EQ(CollisionHelper::AABBCheck(Vector3::zero, 2, Vector3(0, c.targetY, 0), c.targetHeight, 2),
                  c.overlaps)
            << c.targetY << " " << c.targetHeight;
}

TEST(CollisionHelperTest, RingMeasuresFromTheTargetsEdge) {
    EXPECT_TRUE(Ring({3.4f, 0, 0}, 0.5f, 1, 3));   // e = 2.9
    EXPECT_FALSE(Ring({3.6f, 0, 0}, 0.5f, 1, 3));  // e = 3.1
    EXPECT_FALSE(Ring({1.2f, 0, 0}, 0.5f, 1, 3));  // e = 0.7, inside the hole
    EXPECT_TRUE(Ring({0.2f, 0, 0}, 0.5f, 0, 3));   // overlapping the attacker: e = 0
    EXPECT_TRUE(Ring(Vector3::zero, 0.5f, 0, 3));  // standing on it
    EXPECT_FALSE(Ring({1, 4.5f, 0}, 0.5f, 0, 3));  // above the attacker's span
    EXPECT_FALSE(Ring({1, 5, 0}, 0.5f, 0, 3));
}

TEST(CollisionHelperTest, RectangleStartsAtTheAttacker) {
    EXPECT_TRUE(Rectangle({0.5f, 0, 4}, 0.1f, 2, 5));      // inside
    EXPECT_FALSE(Rectangle({0, 0, 6}, 0.5f, 2, 5));        // beyond the far edge
    EXPECT_TRUE(Rectangle({0, 0, 5.3f}, 0.5f, 2, 5));      // crosses the far edge
    EXPECT_TRUE(Rectangle({0, 0.3f, -0.3f}, 0.5f, 2, 5));  // behind, the back edge crosses it
    EXPECT_FALSE(Rectangle({0, 0, -2}, 0.5f, 2, 5));       // behind, clear of the back edge
    EXPECT_TRUE(Rectangle({1.3f, 0, 2}, 0.5f, 2, 5));      // crosses a side
    EXPECT_FALSE(Rectangle({0.5f, 4.5f, 4}, 0.1f, 2, 5));  // too high
    EXPECT_TRUE(Rectangle(Vector3::zero, 0.5f, 2, 5));     // on the attacker: the close test
    // Turned to +x: the rectangle lies along +x.
    EXPECT_TRUE(Rectangle({4, 0, 0.5f}, 0.1f, 2, 5, Vector3(1, 0, 0), Vector3(0, 0, -1)));
    EXPECT_FALSE(Rectangle({0.5f, 0, 4}, 0.1f, 2, 5, Vector3(1, 0, 0), Vector3(0, 0, -1)));
}

TEST(CollisionHelperTest, SectorOpensAroundTheFacing) {
    EXPECT_TRUE(Sector({0, 0, 4}, 0.5f, 5, 90));
    EXPECT_TRUE(Sector({2.5f, 0, 3}, 0.1f, 5, 90));      // 39.8 degrees off the facing
    EXPECT_FALSE(Sector({3.5f, 0, 2.5f}, 0.1f, 5, 90));  // 54.5 degrees off
    EXPECT_TRUE(Sector({3.5f, 0, 2.5f}, 0.8f, 5, 90));   // its circle crosses the edge at 45
    EXPECT_FALSE(Sector({0, 0, -3}, 0.5f, 5, 90));       // behind
    EXPECT_FALSE(Sector({0, 0, 5.6f}, 0.5f, 5, 90));     // out of reach
    EXPECT_TRUE(Sector({4, 0, 0}, 0.5f, 5, 90, Vector3(1, 0, 0)));
    EXPECT_TRUE(Sector({-4, 0, 0}, 0.5f, 5, 90, Vector3(-1, 0, 0)));
    EXPECT_TRUE(Sector({0, 0, -4}, 0.5f, 5, 90, Vector3(0, 0, -1)));
    EXPECT_FALSE(Sector({0, 0, 4}, 0.5f, 5, 90, Vector3(0, 0, -1)));
}

TEST(CollisionHelperTest, ATargetOnTheAttackerIsHitWithoutNaN) {
    EXPECT_EQ(CollisionHelper::getRadian(Vector3::zero, kForward), 0);
    EXPECT_FALSE(std::isnan(CollisionHelper::getRadian(Vector3(1e-9f, 0, 0), kForward)));
    // The target circle is wider than the sector's edges are long, so only the inside test can hit.
    EXPECT_TRUE(Sector(Vector3::zero, 6, 5, 60));
    EXPECT_TRUE(Sector(Vector3(0, 1, 0), 0.5f, 5, 60));
    EXPECT_EQ(CollisionHelper::GetForwardDirection(Vector3(1, 0, 0), Vector3(1, 0, 0)), Vector3::zero);
    EXPECT_EQ(CollisionHelper::GetForwardDirection(Vector3(3, 0, 4), Vector3::zero), Vector3(0.6f, 0, 0.8f));
}

TEST(CollisionHelperTest, SectorEdgesApplyToTheAttackersVerticalSpanOnly) {
    // A target whose circle crosses the 45-degree edge, at the attacker's height and 5 above it.
    EXPECT_TRUE(Sector({3.5f, 0, 2.5f}, 0.8f, 5, 90));
    EXPECT_FALSE(Sector({3.5f, 5, 2.5f}, 0.8f, 5, 90));
    EXPECT_FALSE(Ring({3.5f, 5, 2.5f}, 0.8f, 0, 5));
}

TEST(CollisionHelperTest, SegmentsCountWhenTheyCrossTheCircle) {
    const Vector2 centre{0, 0};
    EXPECT_TRUE(CollisionHelper::CheckLineInCircle(centre, 1, Vector2(-2, 0), Vector2(2, 0)));
    EXPECT_TRUE(
        CollisionHelper::CheckLineInCircle(centre, 1, Vector2(0, 0), Vector2(2, 0)));  // from inside out
    EXPECT_FALSE(
        CollisionHelper::CheckLineInCircle(centre, 5, Vector2(-1, 0), Vector2(1, 0)));  // wholly inside
    EXPECT_FALSE(CollisionHelper::CheckLineInCircle(centre, 1, Vector2(-2, 1), Vector2(2, 1)));  // touching
    EXPECT_FALSE(CollisionHelper::CheckLineInCircle(centre, 1, Vector2(2, 0), Vector2(4, 0)));  // short of it
    EXPECT_FALSE(CollisionHelper::CheckLineInCircle(centre, 1, Vector2(2, 0), Vector2(2, 0)));  // a point
    // The 3-D form ignores heights.
    EXPECT_TRUE(
        CollisionHelper::CheckLineInCircle(Vector3(0, 9, 0), 1, Vector3(-2, 0, 0), Vector3(2, -3, 0)));
    EXPECT_FLOAT_EQ(CollisionHelper::GetDistanceWithoutY(Vector3(0, 5, 0), Vector3(3, -2, 4)), 5);
}

}  // namespace
}  // namespace Kestrune::CollisionDetection
