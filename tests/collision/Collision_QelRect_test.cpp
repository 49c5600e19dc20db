/*
 * Pins down the rectangle functions: overlap, intersection, union, the bounds of a turned
 * rectangle, and the saved form. Two tables feed parameterized tests with ordinary and borderline
 * rectangles, while the single tests cover exact equality, very large coordinates, one rectangle
 * used as both source and destination, and short input. Rectangles are written top, left, right,
 * bottom, with y upwards, so top is the greater y.
 */
#include <gtest/gtest.h>

#include <ostream>

#include "CollisionTestFiles.h"
#include "Collision_QelRect.h"

using Collision2D::QelRect;
using CollisionTest::Bytes;

namespace Collision2D {
// GoogleTest finds this through the argument's namespace, so it must stay in Collision2D for
// failures to show the four sides.
void PrintTo(const QelRect& r, std::ostream* os) {
  *os << "{top " << r.top << ", left " << r.left << ", right " << r.right << ", bottom " << r.bottom << "}";
}
}  // namespace Collision2D

namespace {

// The two answers are kept apart because they draw the line differently: overlap accepts a shared
// edge or corner, while intersect wants at least 1 on both axes. The last field is what gets
// written even where intersect is false.
struct PairCase {
  const char* name;
  QelRect a;
  QelRect b;
  bool overlap;
  bool intersect;
  QelRect intersection;
};

// The written sides are the lower top, the greater left, the lower right and the greater bottom.
// For "apart" that gives left = max(0, 20) = 20 and right = min(10, 30) = 10, hence left beyond
// right.
const PairCase pairCases[] = {
    {"shared edge x = 10", {10, 0, 10, 0}, {10, 10, 20, 0}, true, false, {10, 10, 10, 0}},
    {"shared corner", {10, 0, 10, 0}, {20, 10, 20, 10}, true, false, {10, 10, 10, 10}},
    {"0.9 in x, 50 in y", {50, 0, 10, 0}, {50, 9.1f, 20, 0}, true, false, {50, 9.1f, 10, 0}},
    {"exactly 1 x 1", {10, 0, 10, 0}, {20, 9, 20, 9}, true, true, {10, 9, 10, 9}},
    {"a inside b", {5, 5, 6, 4}, {10, 0, 10, 0}, true, true, {5, 5, 6, 4}},
    {"b inside a", {10, 0, 10, 0}, {5, 5, 6, 4}, true, true, {5, 5, 6, 4}},
    // Apart: the overlap is written all the same, inside out.
    {"apart", {10, 0, 10, 0}, {30, 20, 30, 20}, false, false, {10, 20, 10, 20}},
    {"apart in y only", {10, 0, 10, 0}, {30, 0, 10, 20}, false, false, {10, 0, 10, 20}},
    // A caller's inside-out rectangle is used as given: the third clause
    // (a within b) holds although a.left > b.right.
    {"inside-out a", {10, 10, 0, 0}, {10, 2, 8, 0}, true, false, {10, 10, 0, 0}},
};

class RectanglePairs : public ::testing::TestWithParam<PairCase> {};

TEST_P(RectanglePairs, OverlapAndIntersection) {
  const PairCase& c = GetParam();
  EXPECT_EQ(Collision2D::RectanglesOverlap(c.a, c.b), c.overlap);
  // No case expects -1 on its sides, so a call that returned false without writing would fail the
  // last check.
  QelRect out(-1, -1, -1, -1);
  EXPECT_EQ(Collision2D::IntersectRectangles(c.a, c.b, out), c.intersect);
  EXPECT_EQ(out, c.intersection);
}

INSTANTIATE_TEST_SUITE_P(QelRect, RectanglePairs, ::testing::ValuesIn(pairCases),
                         [](const ::testing::TestParamInfo<PairCase>& info) {
                           // GoogleTest accepts only letters, digits and underscores in these
                           // names, and they must still differ after the replacement.
                           std::string name = info.param.name;
                           for (char& ch : name) {
                             // The cast matters because isalnum is undefined for a negative char.
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           }
                           return name;
                         });

TEST(QelRect, UnionTakesTheOuterSides) {
  QelRect out;
  // The two lie apart, and the union spans the gap between them.
  Collision2D::UniteRectangles({10, 0, 10, 0}, {30, 20, 30, -5}, out);
  EXPECT_EQ(out, QelRect(30, 0, 30, -5));
  QelRect a(10, 0, 10, 0);
  // The output is also the first input. Only the left side moves, from 0 to -3, as the second
  // rectangle lies within the others.
  Collision2D::UniteRectangles(a, {5, -3, 2, 1}, a);
  EXPECT_EQ(a, QelRect(10, -3, 10, 0));
}

struct RotationCase {
  QelRect src;
  float angle;
  QelRect expected;
};

class RotatedBoundsCases : public ::testing::TestWithParam<RotationCase> {};

TEST_P(RotatedBoundsCases, BoundsOfTheTurnedRectangle) {
  const RotationCase& c = GetParam();
  QelRect dst;
  // The turn is about the origin and the offset is added afterwards. For centred at 90 degrees, x
  // runs from -10 to 10 and y from -5 to 5, which the offset takes to left 90, right 110, top 205,
  // bottom 195.
  Collision2D::RotatedBounds(c.src, dst, Math::Point2D(100, 200), c.angle);
  EXPECT_NEAR(dst.top, c.expected.top, 1e-3);
  EXPECT_NEAR(dst.left, c.expected.left, 1e-3);
  EXPECT_NEAR(dst.right, c.expected.right, 1e-3);
  EXPECT_NEAR(dst.bottom, c.expected.bottom, 1e-3);
}

// Symmetric about the origin, so it cannot tell a left turn from a right one. At 45 degrees both
// half-sides become (5 + 10) * 0.7071 = 10.6066.
const QelRect centred(10, -5, 5, -10);
// Off-centre, so the sense of the turn shows: counter-clockwise takes the
// corner (4, 10) to (-10, 4).
const QelRect offCentre(10, 0, 4, 0);

INSTANTIATE_TEST_SUITE_P(QelRect, RotatedBoundsCases,
                         ::testing::Values(RotationCase{centred, 0, {210, 95, 105, 190}},
                                           RotationCase{centred, 360, {210, 95, 105, 190}},
                                           RotationCase{centred, 90, {205, 90, 110, 195}},
                                           RotationCase{centred, 180, {210, 95, 105, 190}},
                                           RotationCase{centred, 45, {210.6066f, 89.3934f, 110.6066f, 189.3934f}},
                                           RotationCase{offCentre, 90, {204, 90, 100, 200}},
                                           RotationCase{offCentre, -90, {200, 100, 110, 196}}));

TEST(QelRect, OnlyZeroAndThreeSixtySkipTheTrigonometry) {
  const QelRect src(10, -5, 5, -10);
  for (const float angle : {0.0f, 360.0f}) {
    QelRect dst;
    Collision2D::RotatedBounds(src, dst, Math::Point2D(0, 0), angle);
    EXPECT_EQ(dst, src) << angle;
  }
  // -360 and 720 turn through single-precision radians, which are not a
  // whole turn: the corners move by a hair.
  for (const float angle : {-360.0f, 720.0f}) {
    QelRect dst;
    // The zero offset matters here: adding 100 or 200 could round so small a difference away.
    Collision2D::RotatedBounds(src, dst, Math::Point2D(0, 0), angle);
    EXPECT_NE(dst, src) << angle;
    EXPECT_NEAR(dst.left, src.left, 1e-4) << angle;
  }
}

// The gathering starts from +-99999: a side whose turned corners all lie
// beyond that stays at the start value instead of the true bound.
TEST(QelRect, TurnedCornersBeyondTheStartValuesKeepThem) {
  QelRect dst;
  Collision2D::RotatedBounds({200000, 100000, 200000, 100000}, dst, Math::Point2D(0, 0), 90);
  // The true right side is -100000, which is below the start value -99999 and so never replaces
  // it. The bottom, truly 100000, is held at 99999 in the same way.
  EXPECT_EQ(dst.right, -99999.0f);
  EXPECT_EQ(dst.bottom, 99999.0f);
  EXPECT_NEAR(dst.left, -200000.0f, 1.0f);
  EXPECT_NEAR(dst.top, 200000.0f, 1.0f);
}

TEST(QelRect, SourceAndDestinationMayBeOne) {
  QelRect r(10, -5, 5, -10);
  // The turn has to read the sides of the source before it writes over them; the results match the
  // table's row for 90 degrees.
  Collision2D::RotatedBounds(r, r, Math::Point2D(100, 200), 90);
  EXPECT_NEAR(r.left, 90, 1e-4);
  EXPECT_NEAR(r.top, 205, 1e-4);
}

TEST(QelRect, FileFormIsFourFloatsInFieldOrder) {
  const QelRect r(1.5f, -2.0f, 0.0f, -0.5f);
  const Bytes expected = {0x00, 0x00, 0xC0, 0x3F, 0x00, 0x00, 0x00, 0xC0,
                          0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xBF};
  // Saving and loading are each held against the same fixed bytes, so a field order swapped in
  // both cannot cancel out. The four values differ for the same reason.
  EXPECT_EQ(CollisionTest::SaveBytes(r), expected);

  QelRect loaded;
  ASSERT_TRUE(CollisionTest::LoadBytes(loaded, expected));
  EXPECT_EQ(loaded, r);
}

TEST(QelRect, ShortFileLeavesTheRectangle) {
  QelRect r(1, 2, 3, 4);
  // One byte short of four floats. The first three would be complete, yet none of the sides may
  // change.
  EXPECT_FALSE(CollisionTest::LoadBytes(r, Bytes(15, 0)));
  EXPECT_EQ(r, QelRect(1, 2, 3, 4));
}

}  // namespace
