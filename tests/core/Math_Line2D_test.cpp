/*
 * Checks Line2D against lines, rays and circles, along with its tangent and direction tests. The
 * classification tables expect a code and the contact points, and outputs start as kUnwritten to
 * show that a miss writes nothing. Many cases put the contact behind the line's own point, since a
 * line reaches both ways.
 */
#include <gtest/gtest.h>

#include "Math_Circle2D.h"
#include "Math_Line2D.h"
#include "Math_Ray2D.h"
#include "Math_Test2D.h"

using Math::Circle2D;
using Math::Line2D;
using Math::Point2D;
using Math::Ray2D;
using Math::Vector2D;
using MathTest::PointNear;
using MathTest::kUnwritten;

TEST(Line2D, ClassifyToLine) {
  struct Case {
    const char* name;
    Line2D self, other;
    int code;
    Point2D hit;
  };
  // In the second case the other line reaches (5, 5) only by going back five steps from (10, 0),
  // and it still counts. Collinear lines get their own code, even with opposite directions, and no
  // hit point.
  const Case cases[] = {
      {"crossing", {{0, 0}, {1, 0}}, {{1, -1}, {0, 1}}, 0, {1, 0}},
      {"crossing behind the other's point", {{0, 0}, {1, 1}}, {{10, 0}, {1, -1}}, 0, {5, 5}},
      {"parallel", {{0, 0}, {1, 0}}, {{0, 1}, {2, 0}}, 20, kUnwritten},
      {"collinear", {{0, 0}, {1, 0}}, {{5, 0}, {-3, 0}}, 19, kUnwritten},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Point2D hit = kUnwritten;
    EXPECT_EQ(c.self.ClassifyToLine(c.other, hit), c.code);
    EXPECT_TRUE(PointNear(hit, c.hit));
  }
}

TEST(Line2D, ClassifyToRay) {
  struct Case {
    const char* name;
    Line2D line;
    Ray2D ray;
    int code;
    Point2D hit;
  };
  // Unlike the line, the ray reaches only forwards: from (1, 1) it hits going down and misses
  // going up. Its starting point counts, so a ray that begins on the line hits there.
  const Case cases[] = {
      {"ray reaching the line", {{0, 0}, {1, 0}}, {{1, 1}, {0, -1}}, 0, {1, 0}},
      {"ray reaching it behind the line's point", {{0, 0}, {1, 0}}, {{-4, 2}, {0, -2}}, 0, {-4, 0}},
      {"ray starting on the line", {{0, 0}, {1, 0}}, {{3, 0}, {1, 1}}, 0, {3, 0}},
      {"ray pointing away", {{0, 0}, {1, 0}}, {{1, 1}, {0, 1}}, 1, kUnwritten},
      {"parallel", {{0, 0}, {1, 0}}, {{0, 1}, {1, 0}}, 20, kUnwritten},
      {"collinear", {{0, 0}, {1, 0}}, {{3, 0}, {-1, 0}}, 19, kUnwritten},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Point2D hit = kUnwritten;
    EXPECT_EQ(c.line.ClassifyToRay(c.ray, hit), c.code);
    EXPECT_TRUE(PointNear(hit, c.hit));
  }
}

TEST(Line2D, ClassifyToCircle) {
  struct Case {
    const char* name;
    Line2D line;
    Circle2D circle;
    int code;
    int points;
    Point2D first, second;
  };
  // The circle spans x from 0 to 2 on the axis. The line from (5, 0) has both crossings behind its
  // point, yet gives the same code and the same order of points as the line from (0, 0).
  const Case cases[] = {
      {"tangent", {{0, 1}, {1, 0}}, {{1, 0}, 1}, 13, 1, {1, 1}, {}},
      {"through, both points as 0", {{0, 0}, {1, 0}}, {{1, 0}, 1}, 0, 2, {0, 0}, {2, 0}},
      {"through behind the point", {{5, 0}, {1, 0}}, {{1, 0}, 1}, 0, 2, {0, 0}, {2, 0}},
      {"missing", {{0, 3}, {1, 0}}, {{1, 0}, 1}, 1, 0, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Point2D out[2] = {kUnwritten, kUnwritten};
    EXPECT_EQ(c.line.ClassifyToCircle(c.circle, out), c.code);
    EXPECT_TRUE(PointNear(out[0], c.points >= 1 ? c.first : kUnwritten));
    EXPECT_TRUE(PointNear(out[1], c.points >= 2 ? c.second : kUnwritten));
  }
}

// The touching point (1, 1) lies eight units behind the line's point (9, 1) and is still found. A
// line that cuts the circle and one that misses it both answer false and leave the point alone.
TEST(Line2D, TangentHasNoRangeLimit) {
  const Circle2D circle(Point2D(1, 0), 1.0f);
  Point2D point = kUnwritten;
  EXPECT_TRUE(Line2D(Point2D(9, 1), Vector2D(1, 0)).Tangent(circle, point));
  EXPECT_TRUE(PointNear(point, Point2D(1, 1)));
  point = kUnwritten;
  EXPECT_FALSE(Line2D(Point2D(0, 0), Vector2D(1, 0)).Tangent(circle, point));
  EXPECT_FALSE(Line2D(Point2D(0, 2), Vector2D(1, 0)).Tangent(circle, point));
  EXPECT_EQ(point, kUnwritten);
}

// The lines start at different points, so only direction can matter. Opposite directions count as
// parallel at 180 degrees, and the angle carries no sign: (1, 1) and (1, -1) both give 45. A zero
// direction answers true to both tests, with an angle of 0.
TEST(Line2D, DirectionTests) {
  const Line2D base(Point2D(0, 0), Vector2D(2, 0));
  struct Case {
    Vector2D direction;
    bool perpendicular, parallel;
    float degrees;
  };
  const Case cases[] = {
      {{0, -3}, true, false, 90.0f}, {{-1, 0}, false, true, 180.0f}, {{1, 1}, false, false, 45.0f},
      {{1, -1}, false, false, 45.0f}, {{0, 0}, true, true, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.direction));
    const Line2D other(Point2D(5, 5), c.direction);
    EXPECT_EQ(base.Perpendicular(other), c.perpendicular);
    EXPECT_EQ(base.Parallel(other), c.parallel);
    EXPECT_NEAR(base.AngleBetween(other), c.degrees, 1e-4f);
  }
}
