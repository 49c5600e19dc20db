#pragma once

#include "Math_Point2D.h"
#include "Math_Vector2D.h"

namespace Core {
class File;
}

namespace Math {

// A 2D affine transform, row-major:
//   m0 m1 m2
//   m3 m4 m5
//   m6 m7 m8
// with the translation in m2, m5 and a bottom row of (0, 0, 1) for every
// transform the engine builds. Products compose right to left (T * R rotates,
// then translates).
class Matrix3x3 {
 public:
  Matrix3x3() = default;
  Matrix3x3(float m0, float m1, float m2, float m3, float m4, float m5, float m6, float m7, float m8)
      : m0(m0), m1(m1), m2(m2), m3(m3), m4(m4), m5(m5), m6(m6), m7(m7), m8(m8) {}

  bool operator==(const Matrix3x3& other) const;
  bool operator!=(const Matrix3x3& other) const { return !(*this == other); }

  void SetIdentity() { *this = Matrix3x3(); }

  static Matrix3x3 Translation(float x, float y);
  static Matrix3x3 Translation(const Vector2D& offset) { return Translation(offset.x, offset.y); }
  // Counter-clockwise in the y-up world.
  static Matrix3x3 Rotation(float degrees);

  Matrix3x3 operator*(const Matrix3x3& other) const;

  void Save(Core::File& file) const;
  void Load(Core::File& file);

  float m0 = 1.0f, m1 = 0.0f, m2 = 0.0f;
  float m3 = 0.0f, m4 = 1.0f, m5 = 0.0f;
  float m6 = 0.0f, m7 = 0.0f, m8 = 1.0f;
};

Matrix3x3 operator*(const Matrix3x3& m, float s);
Matrix3x3 operator*(float s, const Matrix3x3& m);
// (m0 x + m1 y + m2, m3 x + m4 y + m5).
Point2D operator*(const Matrix3x3& m, const Point2D& p);
// (m0 x + m1 y + m6, m3 x + m4 y + m7): the linear part with the offset taken
// from the bottom row, for the joint matrices that keep it there.
Point2D TransformPointBottomRow(const Matrix3x3& m, const Point2D& p);
// Leaves `dst` unchanged when |det| < GeometryTolerance. `src` and `dst` must differ.
void Inverse(const Matrix3x3& src, Matrix3x3& dst);

}  // namespace Math
