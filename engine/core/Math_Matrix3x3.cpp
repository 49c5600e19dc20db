#include "Math_Matrix3x3.h"

#include <cmath>

#include "Core_File.h"
#include "Math_Geometry2D.h"

namespace Math {

bool Matrix3x3::operator==(const Matrix3x3& o) const {
  return m0 == o.m0 && m1 == o.m1 && m2 == o.m2 && m3 == o.m3 && m4 == o.m4 && m5 == o.m5 && m6 == o.m6 &&
         m7 == o.m7 && m8 == o.m8;
}

Matrix3x3 Matrix3x3::Translation(float x, float y) {
  Matrix3x3 m;
  m.m2 = x;
  m.m5 = y;
  return m;
}

Matrix3x3 Matrix3x3::Rotation(float degrees) {
  const float a = degrees * 0.017453292f;
  const float c = std::cos(a);
  const float s = std::sin(a);
  return Matrix3x3(c, -s, 0.0f, s, c, 0.0f, 0.0f, 0.0f, 1.0f);
}

Matrix3x3 Matrix3x3::operator*(const Matrix3x3& o) const {
  return Matrix3x3(m0 * o.m0 + m1 * o.m3 + m2 * o.m6, m0 * o.m1 + m1 * o.m4 + m2 * o.m7,
                   m0 * o.m2 + m1 * o.m5 + m2 * o.m8,  //
                   m3 * o.m0 + m4 * o.m3 + m5 * o.m6, m3 * o.m1 + m4 * o.m4 + m5 * o.m7,
                   m3 * o.m2 + m4 * o.m5 + m5 * o.m8,  //
                   m6 * o.m0 + m7 * o.m3 + m8 * o.m6, m6 * o.m1 + m7 * o.m4 + m8 * o.m7,
                   m6 * o.m2 + m7 * o.m5 + m8 * o.m8);
}

void Matrix3x3::Save(Core::File& file) const {
  for (const float value : {m0, m1, m2, m3, m4, m5, m6, m7, m8}) file.WriteValue(value);
}

void Matrix3x3::Load(Core::File& file) {
  for (float* value : {&m0, &m1, &m2, &m3, &m4, &m5, &m6, &m7, &m8}) file.ReadValue(*value);
}

Matrix3x3 operator*(const Matrix3x3& m, float s) {
  return Matrix3x3(m.m0 * s, m.m1 * s, m.m2 * s, m.m3 * s, m.m4 * s, m.m5 * s, m.m6 * s, m.m7 * s, m.m8 * s);
}

Matrix3x3 operator*(float s, const Matrix3x3& m) { return m * s; }

Point2D operator*(const Matrix3x3& m, const Point2D& p) {
  return Point2D(m.m0 * p.x + m.m1 * p.y + m.m2, m.m3 * p.x + m.m4 * p.y + m.m5);
}

Point2D TransformPointBottomRow(const Matrix3x3& m, const Point2D& p) {
  return Point2D(m.m0 * p.x + m.m1 * p.y + m.m6, m.m3 * p.x + m.m4 * p.y + m.m7);
}

void Inverse(const Matrix3x3& src, Matrix3x3& dst) {
  const Matrix3x3& m = src;
  const float det = m.m0 * (m.m8 * m.m4 - m.m7 * m.m5) - m.m1 * (m.m8 * m.m3 - m.m5 * m.m6) +
                    m.m2 * (m.m7 * m.m3 - m.m4 * m.m6);
  if (det > -GeometryTolerance && det < GeometryTolerance) return;
  const Matrix3x3 adjugate(m.m8 * m.m4 - m.m7 * m.m5, m.m2 * m.m7 - m.m8 * m.m1, m.m5 * m.m1 - m.m2 * m.m4,
                           m.m6 * m.m5 - m.m8 * m.m3, m.m0 * m.m8 - m.m2 * m.m6, m.m2 * m.m3 - m.m5 * m.m0,
                           m.m7 * m.m3 - m.m6 * m.m4, m.m6 * m.m1 - m.m7 * m.m0, m.m0 * m.m4 - m.m3 * m.m1);
  dst = adjugate * (1.0f / det);
}

}  // namespace Math
