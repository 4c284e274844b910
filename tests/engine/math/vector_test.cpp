/*
 * Covers the small value types of the math library: float and integer vectors, boxes, rectangles
 * and colors. The cases concentrate on conventions a caller can trip over, such as the left-handed
 * cross product, tolerant vector equality, which edges count as inside, and whether a conversion
 * rounds, floors or clamps. Indexing past the end must throw for vectors, colors and matrices
 * alike.
 */
#include <gtest/gtest.h>

#include "engine/math/bounds.h"
#include "engine/math/color.h"
#include "engine/math/matrix4x4.h"
#include "engine/math/rect.h"
#include "engine/math/vector3.h"
#include "engine/math/vector_int.h"
#include "tests/engine/math/math_test_util.h"

namespace Engine {
namespace {

TEST(Vector3Test, LeftHandedCross) {
    ExpectNear(Vector3::forward, Vector3::Cross(Vector3::right, Vector3::up));
    ExpectNear(Vector3::right, Vector3::Cross(Vector3::up, Vector3::forward));
}

TEST(Vector3Test, Helpers) {
    // A length of 1e-6 is too short to give a reliable direction, so the result is zero instead of
    // a unit vector.
    EXPECT_EQ(Vector3::zero, Vector3(1e-6f, 0, 0).normalized());
    EXPECT_NEAR(90.0f, Vector3::Angle(Vector3::forward, Vector3::right), 1e-4f);
    EXPECT_EQ(0.0f, Vector3::Angle(Vector3::zero, Vector3::right));
    // Forward to right is the positive turn about up, so right to forward is -90.
    EXPECT_NEAR(-90.0f, Vector3::SignedAngle(Vector3::right, Vector3::forward, Vector3::up), 1e-4f);
    ExpectNear({0, 0, 3}, Vector3::MoveTowards(Vector3::zero, {0, 0, 10}, 3));
    // The remaining distance of 1 is shorter than the step of 3, so it lands on the target.
    ExpectNear({0, 0, 10}, Vector3::MoveTowards({0, 0, 9}, {0, 0, 10}, 3));
    ExpectNear({1, 0, 0}, Vector3::Project({1, 5, 0}, {3, 0, 0}));
    ExpectNear({0, 5, 0}, Vector3::ProjectOnPlane({1, 5, 0}, {3, 0, 0}));
    ExpectNear({1, 1, 0}, Vector3::Reflect({1, -1, 0}, Vector3::up));
    ExpectNear({0, 3, 0}, Vector3::ClampMagnitude({0, 10, 0}, 3));
    ExpectNear({0.70710678f, 0, 0.70710678f}, Vector3::Slerp(Vector3::forward, Vector3::right, 0.5f));
    // The limit of 10 radians exceeds the quarter turn, so it stops at the target; both lengths
    // are 1, so a length change of 0 is enough.
    ExpectNear(Vector3::right, Vector3::RotateTowards(Vector3::forward, Vector3::right, 10.0f, 0.0f));
    // Equality allows for rounding: a difference of about 1e-6 passes, 1e-3 does not.
    EXPECT_TRUE(Vector3(1, 2, 3) == Vector3(1, 2, 3.000001f));
    EXPECT_FALSE(Vector3(1, 2, 3) == Vector3(1, 2, 3.001f));
}

TEST(Vector3Test, SmoothDampReachesTargetWithoutOvershoot) {
    Vector3 value, velocity;
    const Vector3 target(10, 0, -10);
    for (int i = 0; i < 300; ++i) {
        value = Vector3::SmoothDamp(value, target, velocity, 0.25f, Mathf::Infinity, 1.0f / 60.0f);
        ASSERT_LE(value.x, target.x + 1e-4f);
    }
    ExpectNear(target, value, 1e-3f);
}

TEST(Vector2Test, Angles) {
    EXPECT_NEAR(90.0f, Vector2::SignedAngle(Vector2::right, Vector2::up), 1e-4f);
    EXPECT_NEAR(-90.0f, Vector2::SignedAngle(Vector2::up, Vector2::right), 1e-4f);
    EXPECT_EQ(Vector2::zero, Vector2::zero.normalized());
    EXPECT_NEAR(5.0f, Vector2::Distance({0, 0}, {3, 4}), 1e-6f);
}

TEST(VectorTest, IndexOutOfRangeThrows) {
    Vector3 v(1, 2, 3);
    EXPECT_EQ(3.0f, v[2]);
    EXPECT_THROW(v[3], std::out_of_range);
    EXPECT_THROW(Vector2()[-1], std::out_of_range);
    EXPECT_THROW(Color()[4], std::out_of_range);
    EXPECT_THROW(Matrix4x4::identity(4, 0), std::out_of_range);
    EXPECT_EQ(1.0f, Matrix4x4::identity(3, 3));
}

TEST(BoundsTest, EncapsulateContainsIntersects) {
    // The constructor takes the full size, so size 2 gives extents of 1 and faces at -1 and 1.
    Bounds b(Vector3::zero, {2, 2, 2});
    EXPECT_TRUE(b.Contains({1, 1, 1}));  // faces inclusive
    EXPECT_FALSE(b.Contains({1.01f, 0, 0}));
    // The x range grows from -1..1 to -1..3, which moves the center to 1 and the x extent to 2.
    b.Encapsulate({3, 0, 0});
    ExpectNear({1, 0, 0}, b.center);
    ExpectNear({2, 1, 1}, b.extents);
    EXPECT_TRUE(b.Intersects(Bounds({4, 0, 0}, {2, 2, 2})));  // touching
    EXPECT_FALSE(b.Intersects(Bounds({5, 0, 0}, {1, 1, 1})));
    ExpectNear({3, 1, 0}, b.ClosestPoint({9, 9, 0}));
}

TEST(RectTest, ContainsAndOverlaps) {
    Rect r(0, 0, 10, 5);
    EXPECT_TRUE(r.Contains({0, 0}));
    EXPECT_FALSE(r.Contains({10, 5}));
    EXPECT_TRUE(r.Overlaps(Rect(9, 4, 5, 5)));
    // Unlike Bounds, rectangles that only share an edge do not overlap, in line with the excluded
    // far edge in Contains.
    EXPECT_FALSE(r.Overlaps(Rect(10, 0, 5, 5)));
    EXPECT_EQ(Rect(1, 2, 3, 4), Rect::MinMaxRect(1, 2, 4, 6));
}

TEST(ColorTest, HsvRoundTripAndColor32) {
    // Gray and black have no hue of their own, so only the RGB values are compared after the round
    // trip.
    const Color cases[] = {Color::red,  Color::green, Color::blue, {0.2f, 0.4f, 0.6f, 1},
                           Color::gray, Color::black};
    for (Color c : cases) {
        float h, s, v;
        Color::RGBToHSV(c, h, s, v);
        Color back = Color::HSVToRGB(h, s, v);
        EXPECT_NEAR(c.r, back.r, 1e-5f);
        EXPECT_NEAR(c.g, back.g, 1e-5f);
        EXPECT_NEAR(c.b, back.b, 1e-5f);
    }
    float h, s, v;
    Color::RGBToHSV(Color::blue, h, s, v);
    EXPECT_NEAR(2.0f / 3.0f, h, 1e-6f);
    // Channels are clamped and then rounded: 0.5 * 255 = 127.5 gives 128, -1 gives 0 and 2 gives
    // 255.
    EXPECT_EQ(Color32(255, 128, 0, 255), Color32(Color(1, 0.5f, -1, 2)));
    EXPECT_TRUE(Color(Color32(255, 0, 0, 255)) == Color::red);
    // The blend drops the fraction instead, so 127.5 becomes 127.
    EXPECT_EQ(Color32(127, 127, 127, 127), Color32::Lerp({0, 0, 0, 0}, {255, 255, 255, 255}, 0.5f));
}

TEST(VectorIntTest, Conversions) {
    // Flooring goes towards negative infinity, so -1.5 becomes -2.
    EXPECT_EQ(Vector3Int(1, -2, 3), Vector3Int::FloorToInt({1.5f, -1.5f, 3.0f}));
    // Ties go to the even neighbour, so 2.5 and 1.5 both become 2.
    EXPECT_EQ(Vector2Int(2, 2), Vector2Int::RoundToInt({2.5f, 1.5f}));
    EXPECT_EQ(Vector3(1, 2, 3), static_cast<Vector3>(Vector3Int(1, 2, 3)));
}

}  // namespace
}  // namespace Engine
