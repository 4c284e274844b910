/*
 * Checks 4x4 transforms built from translation, rotation and scale: how they move points and
 * directions, how they invert and how rows and columns are laid out. Each test builds its own
 * matrices and compares against hand-worked vectors or against the identity.
 */
#include "engine/math/matrix4x4.h"

#include <gtest/gtest.h>

#include "tests/engine/math/math_test_util.h"

namespace Engine {
namespace {

TEST(Matrix4x4Test, TrsAppliesScaleRotationTranslation) {
    Matrix4x4 m = Matrix4x4::TRS({1, 2, 3}, Quaternion::Euler(0, 90, 0), {2, 2, 2});
    ExpectNear({3, 2, 3}, m.MultiplyPoint3x4(Vector3::forward));  // forward*2 -> +x*2, then moved
    // A direction takes the scale and rotation but not the translation, hence 2 along x without
    // the offset (1, 2, 3).
    ExpectNear({2, 0, 0}, m.MultiplyVector(Vector3::forward));
    ExpectNear({3, 2, 3}, m.MultiplyPoint(Vector3::forward));
    ExpectNear({1, 2, 3}, m.GetPosition());
    // Rotation adds a factor of 1 and translation none, so the determinant is the product of the
    // scales, 2 * 2 * 2.
    EXPECT_NEAR(8.0f, m.determinant(), 1e-4f);
}

TEST(Matrix4x4Test, InverseRoundTrip) {
    const Matrix4x4 cases[] = {
        Matrix4x4::identity,
        Matrix4x4::TRS({1, -2, 5}, Quaternion::Euler(30, 60, 90), {1, 2, 3}),
        Matrix4x4::TRS({0, 0, 0}, Quaternion::Euler(-45, 10, 0), {0.5f, 0.5f, 4}),
        Matrix4x4::Translate({100, 0, -50}),
    };
    const Vector3 p(3, -1, 2);
    for (const auto& m : cases) {
        EXPECT_TRUE(m * m.inverse() == Matrix4x4::identity);
        ExpectNear(p, m.inverse().MultiplyPoint(m.MultiplyPoint(p)), 1e-3f);
    }
    EXPECT_TRUE(Matrix4x4::zero.inverse() == Matrix4x4::zero);  // singular
}

TEST(Matrix4x4Test, TransposeRowsAndColumns) {
    Matrix4x4 m = Matrix4x4::TRS({1, 2, 3}, Quaternion::Euler(10, 20, 30), Vector3::one);
    Matrix4x4 t = m.transpose();
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_EQ(m(r, c), t(c, r));
    EXPECT_TRUE(m.GetRow(3) == Vector4(0, 0, 0, 1));
    // The translation sits in the last column, so m03 is row 0, column 3.
    EXPECT_TRUE(m.GetColumn(3) == Vector4(1, 2, 3, 1));
    EXPECT_EQ(m.m03, 1.0f);
    EXPECT_TRUE(Matrix4x4::identity.isIdentity());
}

TEST(Matrix4x4Test, MultiplyPointDividesByW) {
    Matrix4x4 m = Matrix4x4::identity;
    m.m33 = 2.0f;
    // Here w comes out as 2, so (1, 2, 3) is halved; the 3x4 variant below skips that division.
    ExpectNear({0.5f, 1, 1.5f}, m.MultiplyPoint({1, 2, 3}));
    ExpectNear({1, 2, 3}, m.MultiplyPoint3x4({1, 2, 3}));
}

}  // namespace
}  // namespace Engine
