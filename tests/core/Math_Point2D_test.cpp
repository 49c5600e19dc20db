/*
 * Checks a 2D point: exact comparison, arithmetic with points and vectors, distances, its place
 * relative to a circle and its binary form. The distance to a line also returns the foot of the
 * perpendicular through a reference, and that argument is read as well as written when the line
 * has no direction.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Math_Circle2D.h"
#include "Math_Line2D.h"
#include "Math_Point2D.h"
#include "Math_Ray2D.h"
#include "Math_Test2D.h"

using Math::Point2D;
using Math::Vector2D;
using MathTest::PointNear;

// The literals 2.0000002f and 1.0000001f are the next floats above 2 and 1, so the comparison has
// no tolerance in either coordinate.
TEST(Point2D, DefaultsToOriginAndComparesExactly) {
  EXPECT_EQ(Point2D(), Point2D(0.0f, 0.0f));
  EXPECT_TRUE(Point2D(1.0f, 2.0f) == Point2D(1.0f, 2.0f));
  EXPECT_TRUE(Point2D(1.0f, 2.0f) != Point2D(1.0f, 2.0000002f));
  EXPECT_TRUE(Point2D(1.0f, 2.0f) != Point2D(1.0000001f, 2.0f));
  EXPECT_FALSE(Point2D(1.0f, 2.0f) != Point2D(1.0f, 2.0f));
}

TEST(Point2D, DifferenceIsAPointAndVectorsMoveIt) {
  Point2D p(5.0f, 1.0f);
  const Point2D difference = p - Point2D(2.0f, 3.0f);
  EXPECT_EQ(difference, Point2D(3.0f, -2.0f));
  EXPECT_EQ(p + Vector2D(1.0f, 1.0f), Point2D(6.0f, 2.0f));
  p += Vector2D(-1.0f, 2.0f);
  EXPECT_EQ(p, Point2D(4.0f, 3.0f));
  p -= Point2D(4.0f, 3.0f);
  EXPECT_EQ(p, Point2D());
  // Assigning through a reference to the same object must leave it intact.
  Point2D self(7.0f, 8.0f);
  const Point2D& alias = self;
  self = alias;
  EXPECT_EQ(self, Point2D(7.0f, 8.0f));
}

TEST(Point2D, DistanceTo) {
  EXPECT_FLOAT_EQ(Point2D(1.0f, 1.0f).DistanceTo(Point2D(4.0f, 5.0f)), 5.0f);
  EXPECT_FLOAT_EQ(Point2D(-2.0f, 0.0f).DistanceTo(Point2D(-2.0f, 0.0f)), 0.0f);
}

// Code 2 is outside, 3 inside and 0 on the circle itself; the centre counts as inside.
TEST(Point2D, ClassifyToCircle) {
  const Math::Circle2D unit(Point2D(0.0f, 0.0f), 1.0f);
  struct Case {
    Point2D point;
    int code;
  };
  const Case cases[] = {
      {{2.0f, 0.0f}, 2}, {{0.5f, 0.0f}, 3}, {{1.0f, 0.0f}, 0}, {{0.0f, -1.0f}, 0}, {{0.0f, 0.0f}, 3},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.point.ClassifyToCircle(unit), c.code) << ::testing::PrintToString(c.point);
  }
}

// The direction need not have unit length. For (0, 2) and direction (3, 3) the parameter is 6 / 18
// = 1/3, which puts the foot at (1, 1) and the distance at the square root of 2.
TEST(Point2D, DistanceToLineProjectsOntoTheLine) {
  Point2D foot;
  EXPECT_FLOAT_EQ(Point2D(1.0f, 1.0f).DistanceToLine(Point2D(0.0f, 0.0f), Vector2D(2.0f, 0.0f), foot), 1.0f);
  EXPECT_TRUE(PointNear(foot, Point2D(1.0f, 0.0f)));

  // The foot may lie behind the start: lines are unbounded.
  EXPECT_FLOAT_EQ(Point2D(-3.0f, 4.0f).DistanceToLine(Math::Line2D(Point2D(0, 0), Vector2D(1, 0)), foot), 4.0f);
  EXPECT_TRUE(PointNear(foot, Point2D(-3.0f, 0.0f)));

  // Diagonal direction of any length.
  EXPECT_NEAR(Point2D(0.0f, 2.0f).DistanceToLine(Math::Ray2D(Point2D(0, 0), Vector2D(3, 3)), foot),
              std::sqrt(2.0f), 1e-5f);
  EXPECT_TRUE(PointNear(foot, Point2D(1.0f, 1.0f)));
}

// With a zero direction the foot is left as the caller set it and the distance is measured to
// that: (0, 0) to (3, 4) is 5, although the line's point is (9, 9). Callers therefore have to
// initialise the foot.
TEST(Point2D, DistanceToDegenerateLineMeasuresToTheCallersFoot) {
  const Point2D point(0.0f, 0.0f);
  Point2D foot(3.0f, 4.0f);
  EXPECT_FLOAT_EQ(point.DistanceToLine(Math::Line2D(Point2D(9, 9), Vector2D(0, 0)), foot), 5.0f);
  EXPECT_EQ(foot, Point2D(3.0f, 4.0f));
  // Nothing but the origin is set, so the case relies on a default ray having a zero direction.
  Math::Ray2D ray;
  ray.origin = Point2D(9, 9);
  EXPECT_FLOAT_EQ(point.DistanceToLine(ray, foot), 5.0f);
  EXPECT_EQ(foot, Point2D(3.0f, 4.0f));
}

TEST(Point2D, FileFormIsTwoLittleEndianFloats) {
  Core::MemoryFile file;
  file << Point2D(1.5f, -2.0f) << Point2D(-0.0f, 3.0e38f);
  const std::vector<std::uint8_t> expected = {0x00, 0x00, 0xC0, 0x3F, 0x00, 0x00, 0x00, 0xC0};
  const auto bytes = MathTest::Bytes(file);
  ASSERT_EQ(bytes.size(), 16u);
  EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 8), expected);

  Point2D first;
  Point2D second;
  // The stream operators and Save and Load are mixed on purpose: they must share one format, and
  // the first read must leave the file positioned at the second point.
  file >> first;
  second.Load(file);
  EXPECT_FALSE(file.HasFailed());
  EXPECT_EQ(first, Point2D(1.5f, -2.0f));

  Core::MemoryFile again;
  first.Save(again);
  again << second;
  EXPECT_EQ(MathTest::Bytes(again), bytes);
}
