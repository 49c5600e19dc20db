#pragma once

#include "Math_Angles.h"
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

  static Matrix3x3 Translation(float x, float y) {
    Matrix3x3 m;
    m.m2 = x;
    m.m5 = y;
    return m;
  }
  static Matrix3x3 Translation(const Vector2D& offset) { return Translation(offset.x, offset.y); }
  // Counter-clockwise in the y-up world.
  static Matrix3x3 Rotation(float degrees) {
    float c;
    float s;
    CosSin(degrees * DegreesToRadians, c, s);
    return Matrix3x3(c, -s, 0.0f, s, c, 0.0f, 0.0f, 0.0f, 1.0f);
  }

  // Every term of every entry is computed and summed left to right, even
  // where a factor is 0 or 1 (the bottom row of an affine transform): the
  // product is the full one. An infinite or NaN entry reaches each entry it
  // is a term of, as NaN where it meets a 0 (0 times infinity is NaN),
  // instead of vanishing with a skipped term, and every build rounds the
  // sums alike, so a replay's transforms come out bit for bit.
  Matrix3x3 operator*(const Matrix3x3& o) const {
    return Matrix3x3(m0 * o.m0 + m1 * o.m3 + m2 * o.m6, m0 * o.m1 + m1 * o.m4 + m2 * o.m7,
                     m0 * o.m2 + m1 * o.m5 + m2 * o.m8,  //
                     m3 * o.m0 + m4 * o.m3 + m5 * o.m6, m3 * o.m1 + m4 * o.m4 + m5 * o.m7,
                     m3 * o.m2 + m4 * o.m5 + m5 * o.m8,  //
                     m6 * o.m0 + m7 * o.m3 + m8 * o.m6, m6 * o.m1 + m7 * o.m4 + m8 * o.m7,
                     m6 * o.m2 + m7 * o.m5 + m8 * o.m8);
  }

  void Save(Core::File& file) const;
  void Load(Core::File& file);

  float m0 = 1.0f, m1 = 0.0f, m2 = 0.0f;
  float m3 = 0.0f, m4 = 1.0f, m5 = 0.0f;
  float m6 = 0.0f, m7 = 0.0f, m8 = 1.0f;

 private:
  // The cosine and sine of an angle in radians, from the C library. Kept
  // out of line and out of interprocedural optimisation on purpose: inlined
  // with a constant angle, the compiler would fold them with its own
  // correctly rounded values, which can differ in the last bit from what the
  // library returns at run time, and the same rotation would then give
  // different bits depending on where it was built.
  static void CosSin(float radians, float& c, float& s);
};

inline Matrix3x3 operator*(const Matrix3x3& m, float s) {
  return Matrix3x3(m.m0 * s, m.m1 * s, m.m2 * s, m.m3 * s, m.m4 * s, m.m5 * s, m.m6 * s, m.m7 * s, m.m8 * s);
}
inline Matrix3x3 operator*(float s, const Matrix3x3& m) { return m * s; }
// (m0 x + m1 y + m2, m3 x + m4 y + m5).
inline Point2D operator*(const Matrix3x3& m, const Point2D& p) {
  return Point2D(m.m0 * p.x + m.m1 * p.y + m.m2, m.m3 * p.x + m.m4 * p.y + m.m5);
}
// (m0 x + m1 y + m6, m3 x + m4 y + m7): the linear part with the offset taken
// from the bottom row, for the joint matrices that keep it there.
inline Point2D TransformPointBottomRow(const Matrix3x3& m, const Point2D& p) {
  return Point2D(m.m0 * p.x + m.m1 * p.y + m.m6, m.m3 * p.x + m.m4 * p.y + m.m7);
}
// Leaves `dst` unchanged when |det| < GeometryTolerance. `src` and `dst` must differ.
void Inverse(const Matrix3x3& src, Matrix3x3& dst);

}  // namespace Math
