#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <ostream>
#include <vector>

#include "Core_File.h"
#include "Math_LineSegment2D.h"
#include "Math_Point2D.h"
#include "Math_Ray2D.h"
#include "Math_Vector2D.h"

namespace Math {

inline void PrintTo(const Point2D& p, std::ostream* os) { *os << "(" << p.x << ", " << p.y << ")"; }
inline void PrintTo(const Vector2D& v, std::ostream* os) { *os << "<" << v.x << ", " << v.y << ">"; }
inline void PrintTo(const LineSegment2D& s, std::ostream* os) {
  PrintTo(s.pointA, os);
  *os << "-";
  PrintTo(s.pointB, os);
}

}  // namespace Math

namespace MathTest {

// Results of the geometry tests go through square roots and divisions; the
// expected values are the exact answers.
constexpr float kNear = 1e-5f;

// What an output point holds before a classification that must not write it.
inline const Math::Point2D kUnwritten(-99.0f, -99.0f);

inline ::testing::AssertionResult PointNear(const Math::Point2D& actual, const Math::Point2D& expected,
                                            float tolerance = kNear) {
  if (std::fabs(actual.x - expected.x) <= tolerance && std::fabs(actual.y - expected.y) <= tolerance) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << "got (" << actual.x << ", " << actual.y << "), want (" << expected.x
                                       << ", " << expected.y << ")";
}

inline ::testing::AssertionResult SegmentNear(const Math::LineSegment2D& actual, const Math::LineSegment2D& expected) {
  const auto a = PointNear(actual.pointA, expected.pointA);
  const auto b = PointNear(actual.pointB, expected.pointB);
  if (a && b) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "segment A " << a.message() << "; B " << b.message();
}

inline std::vector<std::uint8_t> Bytes(const Core::MemoryFile& file) { return file.GetBuffer().bytes; }

}  // namespace MathTest
