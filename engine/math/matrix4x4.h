/*
 * Holds a 4x4 transform as sixteen named floats, with indexed access, products, inversion and
 * builders from position, rotation and scale. Both operator() forms resolve their row and column
 * through Element, and the row and column helpers build on them. Translation sits in the last
 * column. Because vectors are columns, the product a * b applies b first.
 */
#pragma once

#include "engine/math/quaternion.h"
#include "engine/math/vector3.h"
#include "engine/math/vector4.h"

namespace Engine {

// 4x4 matrix acting on column vectors; mRC is row R, column C. Fields are stored column by column.
struct Matrix4x4 {
    // These defaults make a new matrix all zeros, not identity, so code that starts from
    // Matrix4x4() must fill in every element it needs.
    float m00 = 0, m10 = 0, m20 = 0, m30 = 0;
    float m01 = 0, m11 = 0, m21 = 0, m31 = 0;
    float m02 = 0, m12 = 0, m22 = 0, m32 = 0;
    float m03 = 0, m13 = 0, m23 = 0, m33 = 0;

    constexpr Matrix4x4() = default;
    // From four columns.
    constexpr Matrix4x4(Vector4 c0, Vector4 c1, Vector4 c2, Vector4 c3)
        : m00(c0.x),
          m10(c0.y),
          m20(c0.z),
          m30(c0.w),
          m01(c1.x),
          m11(c1.y),
          m21(c1.z),
          m31(c1.w),
          m02(c2.x),
          m12(c2.y),
          m22(c2.z),
          m32(c2.w),
          m03(c3.x),
          m13(c3.y),
          m23(c3.z),
          m33(c3.w) {}

    // Declared const because the type is still incomplete here; the constexpr definitions follow
    // the struct.
    static const Matrix4x4 identity;
    static const Matrix4x4 zero;

    // Element at row, column (0..3 each).
    float operator()(int row, int column) const { return this->*Element(row, column); }
    // The reference writes straight into the field, so it must not outlive the matrix.
    float& operator()(int row, int column) { return this->*Element(row, column); }

    Vector4 GetColumn(int index) const;
    Vector4 GetRow(int index) const;
    void SetColumn(int index, Vector4 column);
    void SetRow(int index, Vector4 row);
    Vector3 GetPosition() const { return {m03, m13, m23}; }

    // Gives the zero matrix when the determinant is exactly 0.
    Matrix4x4 inverse() const;
    Matrix4x4 transpose() const;
    float determinant() const;
    bool isIdentity() const;

    // Full transform with the perspective divide.
    Vector3 MultiplyPoint(Vector3 point) const;
    // Affine transform (the bottom row is ignored).
    Vector3 MultiplyPoint3x4(Vector3 point) const;
    // Rotation and scale only.
    Vector3 MultiplyVector(Vector3 vector) const;

    // Scale acts first, then rotation, then translation; the rotation is normalized before use.
    static Matrix4x4 TRS(Vector3 position, Quaternion rotation, Vector3 scale);
    static Matrix4x4 Translate(Vector3 position);
    static Matrix4x4 Rotate(Quaternion rotation);
    static Matrix4x4 Scale(Vector3 scale);
    static Matrix4x4 Inverse(const Matrix4x4& m) { return m.inverse(); }
    static Matrix4x4 Transpose(const Matrix4x4& m) { return m.transpose(); }

private:
    // Throws std::out_of_range outside 0..3.
    static float Matrix4x4::*Element(int row, int column);
};

inline constexpr Matrix4x4 Matrix4x4::identity{Vector4(1, 0, 0, 0), Vector4(0, 1, 0, 0), Vector4(0, 0, 1, 0),
                                               Vector4(0, 0, 0, 1)};
inline constexpr Matrix4x4 Matrix4x4::zero{};

Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b);
Vector4 operator*(const Matrix4x4& m, Vector4 v);
bool operator==(const Matrix4x4& a, const Matrix4x4& b);

}  // namespace Engine
