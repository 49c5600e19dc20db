/*
 * Checks how a ray stores its direction and how it meets other rays and circles, mostly with
 * tables of cases run through a single loop. A classification returns a code and fills output
 * arguments, so the loops preset those outputs to kUnwritten and compare both the code and the
 * outputs. An output that does not belong to the code must still hold its preset value. Several
 * cases sit in pairs just inside and just outside a tolerance, which fixes the limit without
 * naming it.
 */
#include <gtest/gtest.h>

#include "Math_Circle2D.h"
#include "Math_LineSegment2D.h"
#include "Math_Ray2D.h"
#include "Math_Test2D.h"

using Math::Circle2D;
using Math::LineSegment2D;
using Math::Point2D;
using Math::Ray2D;
using Math::Vector2D;
using MathTest::PointNear;
using MathTest::SegmentNear;
using MathTest::kUnwritten;

// A direction with a component below 0.0005 in size counts as lying on an axis and is stored with
// its length: (0.0004, 3) stays as given. At (0.0005, 0.0005) both components reach the limit, so
// even this tiny vector is scaled to (0.7071, 0.7071).
TEST(Ray2D, ConstructorNormalizesOnlyDirectionsOffTheAxes) {
  struct Case {
    Vector2D given;
    Vector2D stored;
  };
  const Case cases[] = {
      {{3, 4}, {0.6f, 0.8f}},         {{-3, -4}, {-0.6f, -0.8f}},  {{3, 0}, {3, 0}},
      {{0, -7}, {0, -7}},             {{0.0004f, 3}, {0.0004f, 3}}, {{0.0005f, 0.0005f}, {0.70710677f, 0.70710677f}},
  };
  for (const Case& c : cases) {
    const Ray2D ray(Point2D(1, 2), c.given);
    SCOPED_TRACE(::testing::PrintToString(c.given));
    EXPECT_EQ(ray.origin, Point2D(1, 2));
    EXPECT_FLOAT_EQ(ray.direction.x, c.stored.x);
    EXPECT_FLOAT_EQ(ray.direction.y, c.stored.y);
  }
  const Ray2D plain;
  EXPECT_EQ(plain.origin, Point2D());
  EXPECT_EQ(plain.direction, Vector2D());
}

// The code tells the caller which output to read: 0 the hit point, 22 the segment, 23 the overlap
// ray. With 1, 20 and 21 nothing is written.
TEST(Ray2D, ClassifyToRay) {
  enum Output { None, Hit, Segment, OverlapRay };
  struct Case {
    const char* name;
    Ray2D self, other;
    int code;
    // Names the one output the call must write; a and b are read according to it.
    Output output;
    Point2D a, b;  // hit, segment ends, or overlap ray origin and direction
  };
  // In the first case the other ray starts at (2, -1) and climbs, meeting the x axis at (2, 0),
  // ahead of both origins. For two rays running the same way, the overlap starts at the origin
  // further along, (2, 0), whichever ray owns it.
  const Case cases[] = {
      {"crossing", {{0, 0}, {1, 0}}, {{2, -1}, {0, 1}}, 0, Hit, {2, 0}, {}},
      {"crossing behind the other", {{0, 0}, {1, 0}}, {{2, 1}, {0, 1}}, 1, None, {}, {}},
      {"crossing behind this", {{0, 0}, {1, 0}}, {{-2, -1}, {0, 1}}, 1, None, {}, {}},
      {"crossing at both origins", {{0, 0}, {1, 0}}, {{0, 0}, {0, 1}}, 0, Hit, {0, 0}, {}},
      {"parallel", {{0, 0}, {1, 0}}, {{0, 1}, {1, 0}}, 20, None, {}, {}},
      {"nearly parallel", {{0, 0}, {1, 0}}, {{0, 1}, {1, 0.0004f}}, 20, None, {}, {}},
      {"same direction, other ahead", {{0, 0}, {1, 0}}, {{2, 0}, {1, 0}}, 23, OverlapRay, {2, 0}, {1, 0}},
      {"same direction, this ahead", {{2, 0}, {1, 0}}, {{0, 0}, {1, 0}}, 23, OverlapRay, {2, 0}, {1, 0}},
      {"facing each other", {{0, 0}, {1, 0}}, {{2, 0}, {-1, 0}}, 22, Segment, {0, 0}, {2, 0}},
      {"facing each other, vertical", {{0, 0}, {0, 1}}, {{0, 3}, {0, -1}}, 22, Segment, {0, 0}, {0, 3}},
      {"back to back", {{0, 0}, {-1, 0}}, {{2, 0}, {1, 0}}, 21, None, {}, {}},
      {"back to back from one origin", {{0, 0}, {-1, 0}}, {{0, 0}, {1, 0}}, 0, Hit, {0, 0}, {}},
      // Same direction but not unit length: the dot product is not 1, so the
      // overlap is reported as the segment between the origins.
      {"same direction, long vectors", {{0, 0}, {2, 0}}, {{3, 0}, {2, 0}}, 22, Segment, {0, 0}, {3, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Point2D hit = kUnwritten;
    LineSegment2D segment(kUnwritten, kUnwritten);
    // The constructor scales (-99, -99) to unit length, so the direction does not keep that value.
    // The origin is what shows below whether the overlap was written.
    Ray2D overlap(kUnwritten, Vector2D(-99, -99));
    EXPECT_EQ(c.self.ClassifyToRay(c.other, hit, segment, overlap), c.code);
    EXPECT_TRUE(PointNear(hit, c.output == Hit ? c.a : kUnwritten));
    EXPECT_TRUE(SegmentNear(segment, c.output == Segment ? LineSegment2D(c.a, c.b) : LineSegment2D(kUnwritten, kUnwritten)));
    if (c.output == OverlapRay) {
      EXPECT_EQ(overlap.origin, c.a);
      // For an overlap ray, b holds a direction rather than a position, hence the conversion to a
      // vector.
      EXPECT_EQ(overlap.direction, Vector2D(c.b.x, c.b.y));
    } else {
      EXPECT_EQ(overlap.origin, kUnwritten);
    }
  }
}

// Code 15 comes with two points, nearest first, 14 with one and 1 with none. Points behind the
// origin do not count, but one at the origin does: from (4, 0) the circle around (5, 0) still
// gives both (4, 0) and (6, 0).
TEST(Ray2D, ClassifyToCircle) {
  struct Case {
    const char* name;
    Ray2D ray;
    Circle2D circle;
    int code;
    // How many entries of the output array the call must fill; the rest must stay unwritten.
    int points;
    Point2D first, second;
  };
  // In the diagonal case the ray leaves from the centre of a circle of radius 2 along (0.7071,
  // 0.7071), so it exits at 2 * 0.7071 = 1.4142 on both axes.
  const Case cases[] = {
      {"through", {{0, 0}, {1, 0}}, {{5, 0}, 1}, 15, 2, {4, 0}, {6, 0}},
      {"circle behind", {{0, 0}, {1, 0}}, {{-5, 0}, 1}, 1, 0, {}, {}},
      {"origin inside", {{5, 0}, {1, 0}}, {{5, 0}, 1}, 14, 1, {6, 0}, {}},
      {"origin on the near side", {{4, 0}, {1, 0}}, {{5, 0}, 1}, 15, 2, {4, 0}, {6, 0}},
      {"missing", {{0, 2}, {1, 0}}, {{5, 0}, 1}, 1, 0, {}, {}},
      // Exactly grazing: one point, reported as 14 and not as a tangent.
      {"grazing ahead", {{0, 1}, {1, 0}}, {{5, 0}, 1}, 14, 1, {5, 1}, {}},
      {"grazing behind", {{6, 1}, {1, 0}}, {{5, 0}, 1}, 1, 0, {}, {}},
      {"diagonal", {{0, 0}, {1, 1}}, {{0, 0}, 2}, 14, 1, {1.4142135f, 1.4142135f}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Point2D out[2] = {kUnwritten, kUnwritten};
    EXPECT_EQ(c.ray.ClassifyToCircle(c.circle, out), c.code);
    EXPECT_TRUE(PointNear(out[0], c.points >= 1 ? c.first : kUnwritten));
    EXPECT_TRUE(PointNear(out[1], c.points >= 2 ? c.second : kUnwritten));
  }
}

TEST(Ray2D, TangentAcceptsANearZeroDiscriminant) {
  const Circle2D unit(Point2D(0, 0), 1.0f);
  Point2D point = kUnwritten;
  EXPECT_TRUE(Ray2D(Point2D(-1, 1), Vector2D(1, 0)).Tangent(unit, point));
  EXPECT_TRUE(PointNear(point, Point2D(0, 1)));

  // The discriminant is about 0.0004 here: a tangent, though ClassifyToCircle
  // sees two points.
  const Ray2D close(Point2D(-1, 0.99995f), Vector2D(1, 0));
  // Reset, so that the point checked next must come from this call and not from the one before.
  point = kUnwritten;
  EXPECT_TRUE(close.Tangent(unit, point));
  EXPECT_TRUE(PointNear(point, Point2D(0, 0.99995f)));
  Point2D out[2];
  // At height 0.99995 the line cuts the circle at x of about -0.01 and 0.01, both ahead of the
  // origin at x = -1.
  EXPECT_EQ(close.ClassifyToCircle(unit, out), 15);

  point = kUnwritten;
  // Three refusals: at height 0.9999 the discriminant is about 0.0008, over the tolerance; from
  // (1, 1) the touching point (0, 1) lies behind the origin; at height 2 the line misses the
  // circle.
  EXPECT_FALSE(Ray2D(Point2D(-1, 0.9999f), Vector2D(1, 0)).Tangent(unit, point));
  EXPECT_FALSE(Ray2D(Point2D(1, 1), Vector2D(1, 0)).Tangent(unit, point));
  EXPECT_FALSE(Ray2D(Point2D(-1, 2), Vector2D(1, 0)).Tangent(unit, point));
  // A refused tangent leaves the output as it was, even after three calls in a row.
  EXPECT_EQ(point, kUnwritten);
}

// Both tests accept a deviation of 0.0005 and refuse 0.0006. The vectors need not be of unit
// length: (1, 1) against (1, 0) must give 45 degrees although their dot product is 1.
TEST(Ray2D, DirectionTests) {
  const Ray2D east(Point2D(0, 0), Vector2D(1, 0));
  struct Case {
    Vector2D direction;
    bool perpendicular, parallel;
    float degrees;  // negative: not checked (acos is too coarse next to 1)
  };
  const Case cases[] = {
      {{0, 5}, true, false, 90.0f},          {{-2, 0}, false, true, 180.0f},   {{3, 0}, false, true, 0.0f},
      {{1, 1}, false, false, 45.0f},         {{0.0005f, 1}, true, false, 89.971352f},
      {{0.0006f, 1}, false, false, 89.965622f}, {{1, 0.0005f}, false, true, -1.0f},
      {{1, 0.0006f}, false, false, -1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.direction));
    Ray2D other;
    // Set directly, because the constructor would normalize directions such as (1, 1) and (0.0005,
    // 1) and so change the values under test.
    other.direction = c.direction;
    EXPECT_EQ(east.Perpendicular(other), c.perpendicular);
    EXPECT_EQ(east.Parallel(other), c.parallel);
    if (c.degrees >= 0.0f) {
      EXPECT_NEAR(east.AngleBetween(other), c.degrees, 1e-4f);
    }
  }
  // Unit directions whose rounded dot product exceeds 1 still give 0, not NaN.
  const Ray2D diagonal(Point2D(), Vector2D(1, 1));
  EXPECT_EQ(diagonal.AngleBetween(diagonal), 0.0f);
}
