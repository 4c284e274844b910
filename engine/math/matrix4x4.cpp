/*
 * Implements matrix access, products, inversion and transform building. Access by row and column
 * goes through Element, which checks the range, so the row and column helpers pass on its
 * exception. The inverse, determinant, matrix product and TRS work on glm copies, while the point
 * and vector transforms use the fields or the Vector4 product. Translate, Rotate and Scale are TRS
 * with the other parts neutral.
 */
#include "engine/math/matrix4x4.h"

#include <stdexcept>

#include "engine/math/glm_convert.h"

namespace Engine {

using MathDetail::FromGlm;
using MathDetail::ToGlm;

// Returns a pointer to member, so the const and writable operator() share one table and one check.
// The table runs column by column: row 1, column 2 is entry 2 * 4 + 1 = 9, which is m12.
float Matrix4x4::*Matrix4x4::Element(int row, int column) {
    static constexpr float Matrix4x4::*kElements[16] = {
        &Matrix4x4::m00, &Matrix4x4::m10, &Matrix4x4::m20, &Matrix4x4::m30, &Matrix4x4::m01, &Matrix4x4::m11,
        &Matrix4x4::m21, &Matrix4x4::m31, &Matrix4x4::m02, &Matrix4x4::m12, &Matrix4x4::m22, &Matrix4x4::m32,
        &Matrix4x4::m03, &Matrix4x4::m13, &Matrix4x4::m23, &Matrix4x4::m33};
    if (row < 0 || row > 3 || column < 0 || column > 3) throw std::out_of_range("Invalid matrix index!");
    return kElements[column * 4 + row];
}

Vector4 Matrix4x4::GetColumn(int index) const {
    return {(*this)(0, index), (*this)(1, index), (*this)(2, index), (*this)(3, index)};
}

Vector4 Matrix4x4::GetRow(int index) const {
    return {(*this)(index, 0), (*this)(index, 1), (*this)(index, 2), (*this)(index, 3)};
}

void Matrix4x4::SetColumn(int index, Vector4 column) {
    // A bad index throws on the first element, before anything has been written.
    for (int r = 0; r < 4; ++r) (*this)(r, index) = column[r];
}

void Matrix4x4::SetRow(int index, Vector4 row) {
    for (int c = 0; c < 4; ++c) (*this)(index, c) = row[c];
}

Matrix4x4 Matrix4x4::inverse() const {
    // A singular matrix has no inverse: the zero matrix stands for it.
    if (determinant() == 0.0f) return zero;
    return FromGlm(glm::inverse(ToGlm(*this)));
}

Matrix4x4 Matrix4x4::transpose() const {
    Matrix4x4 t;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) t(c, r) = (*this)(r, c);
    return t;
}

float Matrix4x4::determinant() const {
    return glm::determinant(ToGlm(*this));
}

// The comparison is exact, so a matrix one rounding error away from identity gives false.
bool Matrix4x4::isIdentity() const {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            if ((*this)(r, c) != (r == c ? 1.0f : 0.0f)) return false;
    return true;
}

Vector3 Matrix4x4::MultiplyPoint(Vector3 p) const {
    Vector4 v = *this * Vector4(p, 1.0f);
    // With a bottom row of (0, 0, 0, 1) the transformed w is 1 and the result matches
    // MultiplyPoint3x4. For other matrices w must not come out as zero.
    float w = 1.0f / v.w;
    return {v.x * w, v.y * w, v.z * w};
}

Vector3 Matrix4x4::MultiplyPoint3x4(Vector3 p) const {
    return {m00 * p.x + m01 * p.y + m02 * p.z + m03, m10 * p.x + m11 * p.y + m12 * p.z + m13,
            m20 * p.x + m21 * p.y + m22 * p.z + m23};
}

Vector3 Matrix4x4::MultiplyVector(Vector3 v) const {
    return {m00 * v.x + m01 * v.y + m02 * v.z, m10 * v.x + m11 * v.y + m12 * v.z,
            m20 * v.x + m21 * v.y + m22 * v.z};
}

Matrix4x4 Matrix4x4::TRS(Vector3 position, Quaternion rotation, Vector3 scale) {
    glm::mat4 m = glm::mat4_cast(ToGlm(rotation.normalized()));
    // Scaling the rotation's columns gives R * S, so a point is scaled first, then rotated, then
    // moved. With no rotation, scale 2 and position (5, 0, 0), the point (1, 0, 0) goes to (7, 0,
    // 0).
    m[0] *= scale.x;
    m[1] *= scale.y;
    m[2] *= scale.z;
    m[3] = glm::vec4(position.x, position.y, position.z, 1.0f);
    return FromGlm(m);
}

Matrix4x4 Matrix4x4::Translate(Vector3 position) {
    return TRS(position, Quaternion::identity, Vector3::one);
}

Matrix4x4 Matrix4x4::Rotate(Quaternion rotation) {
    return TRS(Vector3::zero, rotation, Vector3::one);
}

Matrix4x4 Matrix4x4::Scale(Vector3 scale) {
    return TRS(Vector3::zero, Quaternion::identity, scale);
}

Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b) {
    return FromGlm(ToGlm(a) * ToGlm(b));
}

Vector4 operator*(const Matrix4x4& m, Vector4 v) {
    Vector4 r;
    for (int row = 0; row < 4; ++row)
        r[row] = m(row, 0) * v.x + m(row, 1) * v.y + m(row, 2) * v.z + m(row, 3) * v.w;
    return r;
}

bool operator==(const Matrix4x4& a, const Matrix4x4& b) {
    for (int i = 0; i < 4; ++i)
        if (!(a.GetColumn(i) == b.GetColumn(i))) return false;
    return true;
}

}  // namespace Engine
