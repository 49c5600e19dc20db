/*
 * Compares, stores, inverts and multiplies out the trigonometry for 3x3 transforms. Save and Load
 * walk the nine elements in the same row order, so a change to one needs the same change in the
 * other.
 */
#include "Math_Matrix3x3.h"

#include <cmath>

#include "Core_File.h"
#include "Math_Geometry2D.h"

namespace Math {

bool Matrix3x3::operator==(const Matrix3x3& o) const {
  return m0 == o.m0 && m1 == o.m1 && m2 == o.m2 && m3 == o.m3 && m4 == o.m4 && m5 == o.m5 && m6 == o.m6 &&
         m7 == o.m7 && m8 == o.m8;
}

#if defined(__clang__)
// Clang has no noipa attribute, so it gets noinline instead.
__attribute__((noinline))
#else
__attribute__((noipa))
#endif
void Matrix3x3::CosSin(float radians, float& c, float& s) {
  c = std::cos(radians);
  s = std::sin(radians);
}

void Matrix3x3::Save(Core::File& file) const {
  for (const float value : {m0, m1, m2, m3, m4, m5, m6, m7, m8}) file.WriteValue(value);
}

void Matrix3x3::Load(Core::File& file) {
  for (float* value : {&m0, &m1, &m2, &m3, &m4, &m5, &m6, &m7, &m8}) file.ReadValue(*value);
}

void Inverse(const Matrix3x3& src, Matrix3x3& dst) {
  const Matrix3x3& m = src;
  const float det = m.m0 * (m.m8 * m.m4 - m.m7 * m.m5) - m.m1 * (m.m8 * m.m3 - m.m5 * m.m6) +
                    m.m2 * (m.m7 * m.m3 - m.m4 * m.m6);
  // The return is silent: a caller that must handle a singular matrix has to preset dst.
  if (det > -GeometryTolerance && det < GeometryTolerance) return;
  // For a scale of 2 on both axes det is 4 and the adjugate's diagonal (2, 2, 4), giving (0.5,
  // 0.5, 1).
  const Matrix3x3 adjugate(m.m8 * m.m4 - m.m7 * m.m5, m.m2 * m.m7 - m.m8 * m.m1, m.m5 * m.m1 - m.m2 * m.m4,
                           m.m6 * m.m5 - m.m8 * m.m3, m.m0 * m.m8 - m.m2 * m.m6, m.m2 * m.m3 - m.m5 * m.m0,
                           m.m7 * m.m3 - m.m6 * m.m4, m.m6 * m.m1 - m.m7 * m.m0, m.m0 * m.m4 - m.m3 * m.m1);
  dst = adjugate * (1.0f / det);
}

}  // namespace Math
