/*
 * Checks angle and flat two-component vector helpers, mostly through tables of inputs with
 * expected results. RotationCase serves two tests: its first two fields are angles in one and
 * direction components in the other.
 */
#include "kestrune/core/algorithm/kes_math.h"

#include <gtest/gtest.h>

#include <cmath>

namespace Kestrune {
namespace {

struct RotationCase {
    float start, end, expected;
};

TEST(KesMathTest, NearestRotation) {
    // The result is the end angle shifted by whole turns to lie within 180 degrees of start: 350
    // to 10 gives 10 + 360 = 370. Exact half turns keep their sign here.
    const RotationCase cases[] = {{350, 10, 370}, {10, 350, -10}, {0, 180, 180},  {0, -180, -180},
                                  {0, 540, 180},  {0, 181, -179}, {0, -181, 179}, {720, 10, 730},
                                  {90, 90, 90},   {0, 900, 180}};
    for (auto c : cases) {
        float r = KesMath::NearestRotation(c.start, c.end);
        EXPECT_NEAR(c.expected, r, 1e-4f) << c.start << " -> " << c.end;
        EXPECT_LE(std::fabs(r - c.start), 180.0f);
    }
}

TEST(KesMathTest, DirectionToRotation) {
    // (0, 1) is zero degrees. (-1, 0) gives -90 but (-1, -1) gives 225, not -135.
    const RotationCase cases[] = {{0, 1, 0},    {1, 0, 90}, {0, -1, 180},
                                  {-1, 0, -90}, {1, 1, 45}, {-1, -1, 225}};
    for (auto c : cases) EXPECT_NEAR(c.expected, KesMath::DirectionToRotation(c.start, c.end), 1e-4f);
}

TEST(KesMathTest, FlatVectorArithmetic) {
    EXPECT_EQ(11.0f, KesMath::Dot(1, 2, 3, 4));
    EXPECT_EQ(-2.0f, KesMath::Cross(1, 2, 3, 4));
    EXPECT_EQ(1.0f, KesMath::Cross(1, 0, 0, 1));
    // The dot product 11 divided by the second vector's length 5.
    EXPECT_FLOAT_EQ(11.0f / 5.0f, KesMath::Projection(1, 2, 3, 4));
    EXPECT_TRUE(std::isnan(KesMath::Projection(1, 0, 0, 0)));  // unguarded zero second vector
    EXPECT_EQ(5.0f, KesMath::Magnitude(3, 4));
    EXPECT_EQ(25.0f, KesMath::SqrMagnitude(3, 4));
}

TEST(KesMathTest, Parallel) {
    struct Case {
        float ax, az, bx, bz;
        bool expected;
    };
    // A zero vector counts as parallel to anything, opposite directions too. The tolerance accepts
    // a slope of 0.0001 and rejects 0.01.
    const Case cases[] = {
        {1, 0, -2, 0, true}, {1, 0, 1, 0.01f, false}, {0, 0, 3, 4, true},  {0, 0, 0, 0, true},
        {3, 4, 6, 8, true},  {3, 4, -3, -4, true},    {1, 0, 0, 1, false}, {1, 0, 1, 0.0001f, true},
    };
    for (auto c : cases)
        EXPECT_EQ(c.expected, KesMath::Parallel(c.ax, c.az, c.bx, c.bz))
            << c.ax << "," << c.az << " " << c.bx << "," << c.bz;
}

}  // namespace
}  // namespace Kestrune
