/*
 * Checks how Circle2D sorts a pair of circles into codes with contact points, and how it saves and
 * loads. The classification runs from a table whose output slots start as kUnwritten, so a slot
 * written without need is caught as well as a wrong point.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Math_Circle2D.h"
#include "Math_Test2D.h"

using Math::Circle2D;
using Math::Point2D;
using MathTest::PointNear;
using MathTest::kUnwritten;

TEST(Circle2D, DefaultsToTheUnitCircleAtTheOrigin) {
  const Circle2D circle;
  EXPECT_EQ(circle.center, Point2D());
  EXPECT_EQ(circle.radius, 1.0f);
}

TEST(Circle2D, ClassifyToCircle) {
  // Two unit circles one apart cross halfway, at x = 0.5, where y is plus or minus sqrt(1 - 0.25).
  const float h = std::sqrt(0.75f);
  struct Case {
    const char* name;
    Circle2D self, other;
    int code;
    int points;
    Point2D first, second;
  };
  // Swapping the circles changes the code for containment (26 against 3) but not for touching from
  // inside (27). Of two crossing points, the first lies to the left when looking from this centre
  // to the other.
  const Case cases[] = {
      {"touching from outside", {{0, 0}, 2}, {{3, 0}, 1}, 28, 1, {2, 0}, {}},
      {"touching from outside, vertical", {{0, 0}, 1}, {{0, -2}, 1}, 28, 1, {0, -1}, {}},
      {"touching from inside", {{0, 0}, 2}, {{1, 0}, 1}, 27, 1, {2, 0}, {}},
      {"touching the bigger from inside", {{1, 0}, 1}, {{0, 0}, 2}, 27, 1, {2, 0}, {}},
      {"other inside", {{0, 0}, 3}, {{0.5f, 0}, 1}, 26, 0, {}, {}},
      {"this inside", {{0.5f, 0}, 1}, {{0, 0}, 3}, 3, 0, {}, {}},
      {"same centre, other smaller", {{0, 0}, 3}, {{0, 0}, 1}, 26, 0, {}, {}},
      {"identical", {{1, 1}, 2}, {{1, 1}, 2}, 19, 0, {}, {}},
      {"crossing", {{0, 0}, 1}, {{1, 0}, 1}, 15, 2, {0.5f, h}, {0.5f, -h}},
      {"crossing, vertical", {{0, 0}, 1}, {{0, 1}, 1}, 15, 2, {-h, 0.5f}, {h, 0.5f}},
      {"apart", {{0, 0}, 1}, {{5, 0}, 1}, 2, 0, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Point2D out[2] = {kUnwritten, kUnwritten};
    EXPECT_EQ(c.self.ClassifyToCircle(c.other, out), c.code);
    EXPECT_TRUE(PointNear(out[0], c.points >= 1 ? c.first : kUnwritten));
    EXPECT_TRUE(PointNear(out[1], c.points >= 2 ? c.second : kUnwritten));
  }
}

TEST(Circle2D, FileFormRoundTripsByteForByte) {
  const Circle2D circle(Point2D(1.5f, -2.0f), 0.5f);
  Core::MemoryFile file;
  circle.Save(file);
  const std::vector<std::uint8_t> expected = {0x00, 0x00, 0xC0, 0x3F, 0x00, 0x00, 0x00, 0xC0,
                                              0x00, 0x00, 0x00, 0x3F};
  EXPECT_EQ(MathTest::Bytes(file), expected);

  Circle2D loaded;
  loaded.Load(file);
  EXPECT_FALSE(file.HasFailed());
  EXPECT_EQ(loaded.center, circle.center);
  EXPECT_EQ(loaded.radius, circle.radius);
  Core::MemoryFile again;
  loaded.Save(again);
  EXPECT_EQ(MathTest::Bytes(again), expected);
}
