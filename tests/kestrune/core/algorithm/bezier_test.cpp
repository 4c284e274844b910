/*
 * Checks cubic and quadratic Bezier points and first derivatives against closed forms written out
 * by hand. The tests share four control points, and ExpectNear compares the results per component,
 * since float rounding rules out exact equality. Points clamp t to 0..1 in both forms.
 */
#include "kestrune/core/algorithm/bezier.h"

#include <gtest/gtest.h>

namespace Kestrune::Algorithm {
namespace {

using Engine::Vector3;

void ExpectNear(Vector3 e, Vector3 a) {
    EXPECT_NEAR(e.x, a.x, 1e-5f);
    EXPECT_NEAR(e.y, a.y, 1e-5f);
    EXPECT_NEAR(e.z, a.z, 1e-5f);
}

const Vector3 p0{0, 0, 0}, p1{1, 2, 0}, p2{3, 2, 1}, p3{4, 0, 5};

TEST(BezierTest, CubicPoint) {
    // At t = 0.5 the weights are 1, 3, 3, 1 over 8, so x is (0 + 3 + 9 + 4) / 8 = 2.
    ExpectNear((p0 + 3 * p1 + 3 * p2 + p3) / 8, Bezier::GetPoint(p0, p1, p2, p3, 0.5f));
    ExpectNear(p0, Bezier::GetPoint(p0, p1, p2, p3, -1));
    ExpectNear(p3, Bezier::GetPoint(p0, p1, p2, p3, 2));
    ExpectNear(p0, Bezier::GetPoint(p0, p1, p2, p3, 0));
    ExpectNear(p3, Bezier::GetPoint(p0, p1, p2, p3, 1));
}

TEST(BezierTest, QuadraticPoint) {
    ExpectNear((p0 + 2 * p1 + p2) / 4, Bezier::GetPoint(p0, p1, p2, 0.5f));
    ExpectNear(p0, Bezier::GetPoint(p0, p1, p2, -3));
    ExpectNear(p2, Bezier::GetPoint(p0, p1, p2, 5));
}

TEST(BezierTest, Derivatives) {
    // The derivative is 2(1 - t)(p1 - p0) + 2t(p2 - p1), so t = 2 gives the factors -2 and 4
    // below.
    ExpectNear(2 * (p1 - p0), Bezier::GetFirstDerivative(p0, p1, p2, 0));
    ExpectNear(2 * (p2 - p1), Bezier::GetFirstDerivative(p0, p1, p2, 1));
    // Quadratic derivative is not clamped: it extrapolates linearly.
    ExpectNear(-2 * (p1 - p0) + 4 * (p2 - p1), Bezier::GetFirstDerivative(p0, p1, p2, 2));
    ExpectNear(3 * (p1 - p0), Bezier::GetFirstDerivative(p0, p1, p2, p3, 0));
    ExpectNear(3 * (p3 - p2), Bezier::GetFirstDerivative(p0, p1, p2, p3, 1));
    // Cubic derivative clamps t.
    ExpectNear(3 * (p3 - p2), Bezier::GetFirstDerivative(p0, p1, p2, p3, 4));
    ExpectNear(0.75f * (p1 - p0) + 1.5f * (p2 - p1) + 0.75f * (p3 - p2),
               Bezier::GetFirstDerivative(p0, p1, p2, p3, 0.5f));
}

}  // namespace
}  // namespace Kestrune::Algorithm
