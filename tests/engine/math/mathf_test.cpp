/*
 * Pins down the scalar math helpers with literal inputs and results, mostly at the edges: angle
 * wrap-around, clamped parameters, negative input and ties in rounding. The tests share no state;
 * the damping test is the one that feeds results back in over many steps.
 */
#include "engine/math/mathf.h"

#include <gtest/gtest.h>

namespace Engine {
namespace {

TEST(MathfTest, Constants) {
    EXPECT_EQ(1.401298e-45f, Mathf::Epsilon);
    EXPECT_GT(Mathf::Epsilon, 0.0f);
    EXPECT_FLOAT_EQ(180.0f, Mathf::PI * Mathf::Rad2Deg);
}

struct AngleCase {
    float a, b, expected;
};

// A half turn comes out as +180 from either side: 0 to -180 gives 180, and 0 to 540 wraps to the
// same.
TEST(MathfTest, DeltaAngle) {
    const AngleCase cases[] = {{0, 90, 90},    {350, 10, 20}, {10, 350, -20}, {0, 180, 180},
                               {0, -180, 180}, {0, 540, 180}, {720, 0, 0},    {-10, 10, 20}};
    for (auto c : cases) EXPECT_NEAR(c.expected, Mathf::DeltaAngle(c.a, c.b), 1e-4f) << c.a << " " << c.b;
}

TEST(MathfTest, AngleInterpolation) {
    EXPECT_NEAR(360.0f, Mathf::LerpAngle(350, 10, 0.5f), 1e-4f);          // not wrapped
    EXPECT_NEAR(10.0f, Mathf::LerpAngle(350, 10, 2.0f) - 360.0f, 1e-4f);  // t clamped
    EXPECT_NEAR(360.0f, Mathf::MoveTowardsAngle(350, 10, 10), 1e-4f);
    // The 20 degrees left are within the step of 30, so the target itself comes back: 10, not 370.
    EXPECT_EQ(10.0f, Mathf::MoveTowardsAngle(350, 10, 30));
}

TEST(MathfTest, ScalarHelpers) {
    EXPECT_EQ(0.0f, Mathf::Clamp01(-2));
    EXPECT_EQ(1.0f, Mathf::Clamp01(2));
    EXPECT_EQ(3, Mathf::Clamp(5, 0, 3));
    EXPECT_EQ(10.0f, Mathf::Lerp(0, 10, 3));
    EXPECT_EQ(30.0f, Mathf::LerpUnclamped(0, 10, 3));
    EXPECT_EQ(0.25f, Mathf::InverseLerp(0, 8, 2));
    EXPECT_EQ(0.0f, Mathf::InverseLerp(4, 4, 2));
    EXPECT_EQ(3.0f, Mathf::MoveTowards(0, 10, 3));
    EXPECT_EQ(10.0f, Mathf::MoveTowards(9, 10, 3));
    EXPECT_EQ(-3.0f, Mathf::MoveTowards(0, -10, 3));
    EXPECT_EQ(1.0f, Mathf::Sign(0));
    EXPECT_EQ(-1.0f, Mathf::Sign(-0.5f));
    EXPECT_NEAR(1.5f, Mathf::Repeat(-0.5f, 2), 1e-6f);
    EXPECT_NEAR(0.5f, Mathf::Repeat(4.5f, 2), 1e-6f);
    // The value runs up to 2 and back down, so 2.5 is 0.5 past the turn and gives 1.5.
    EXPECT_NEAR(1.5f, Mathf::PingPong(2.5f, 2), 1e-6f);
    EXPECT_NEAR(0.5f, Mathf::PingPong(3.5f, 2), 1e-6f);
    EXPECT_EQ(2.0f, Mathf::Round(2.5f));  // half to even
    EXPECT_EQ(4, Mathf::RoundToInt(3.5f));
    EXPECT_TRUE(Mathf::Approximately(1.0f, 1.0f + 1e-7f));
    EXPECT_FALSE(Mathf::Approximately(1.0f, 1.001f));
    EXPECT_TRUE(Mathf::Approximately(0.0f, 0.0f));
    EXPECT_EQ(64, Mathf::NextPowerOfTwo(33));
    EXPECT_EQ(32, Mathf::ClosestPowerOfTwo(33));
}

TEST(MathfTest, SmoothDampConvergesWithoutOvershoot) {
    float velocity = 0.0f, value = 0.0f;
    for (int i = 0; i < 200; ++i) {
        value = Mathf::SmoothDamp(value, 10.0f, velocity, 0.3f, Mathf::Infinity, 1.0f / 60.0f);
        ASSERT_LE(value, 10.0f);
    }
    EXPECT_NEAR(10.0f, value, 1e-3f);
    // Speed limit.
    velocity = 0.0f;
    // One step of 1 s at a top speed of 1 may cover at most 1 of the 100 units.
    float limited = Mathf::SmoothDamp(0.0f, 100.0f, velocity, 0.1f, 1.0f, 1.0f);
    EXPECT_LE(limited, 1.0f + 1e-4f);
}

}  // namespace
}  // namespace Engine
