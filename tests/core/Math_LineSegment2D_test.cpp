/*
 * Table-driven checks of how a finite segment meets another segment, a ray, a line and a circle,
 * plus its direction predicates and binary form. The classifying calls return an integer code and
 * write geometry through out-parameters, so each loop first fills those with a sentinel, then
 * checks what was written and what had to stay untouched. In the tables 0 is a single meeting
 * point, 1 no meeting, 19 a collinear overlap, 20 parallel and 21 collinear but apart; 13, 14 and
 * 15 appear for circles alone.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Math_Circle2D.h"
#include "Math_Line2D.h"
#include "Math_LineSegment2D.h"
#include "Math_Ray2D.h"
#include "Math_Test2D.h"

using Math::Circle2D;
using Math::Line2D;
using Math::LineSegment2D;
using Math::Point2D;
using Math::Ray2D;
using Math::Vector2D;
using MathTest::PointNear;
using MathTest::SegmentNear;

namespace {

using MathTest::kUnwritten;
// Both ends hold the sentinel point, so a call that writes either end of an overlap it should
// leave alone shows up in the comparison.
const LineSegment2D kUnwrittenSegment(kUnwritten, kUnwritten);

// Says which out-parameter a row expects to be written. The other one, or both for None, must
// still hold its sentinel after the call.
enum Output { None, Hit, Overlap };

}  // namespace

// Runs the member and the free function on the same pairs. Segments at an angle that share an end
// give 0 and a hit, while collinear ones touching end to end give 19 with an overlap of zero
// length, here (1, 0) to (1, 0).
TEST(LineSegment2D, ClassifyToLineSegmentAndClassifyLineSegments) {
  struct Case {
    const char* name;
    LineSegment2D self, other;
    int code;          // ClassifyToLineSegment
    // Differs from code in the near-collinear rows alone. There the slack is on the cross product,
    // so it depends on length as well as distance: length 0.5 at distance 1.5 gives 0.75 and still
    // passes as 19, but length 1 at the same distance gives 1.5 and becomes 20.
    int exactCode;     // ClassifyLineSegments
    Output output;
    // For a Hit row pointB is a filler that is never compared; for a None row the whole field goes
    // unread. An overlap is compared end by end, so its direction matters: the contained segment
    // (0, 3) to (0, 1) must come back running downwards.
    LineSegment2D expected;  // hit in pointA, or the overlap
  };
  const Case cases[] = {
      {"crossing", {{0, 0}, {2, 2}}, {{0, 2}, {2, 0}}, 0, 0, Hit, {{1, 1}, {}}},
      {"meeting at end points", {{0, 0}, {1, 0}}, {{1, 0}, {1, 1}}, 0, 0, Hit, {{1, 0}, {}}},
      {"crossing lines beyond the ends", {{0, 0}, {1, 1}}, {{3, 0}, {2, 1}}, 1, 1, None, {}},
      {"T short of the other", {{0, 0}, {2, 0}}, {{1, 0.5f}, {1, 2}}, 1, 1, None, {}},
      {"parallel", {{0, 0}, {1, 0}}, {{0, 2}, {1, 2}}, 20, 20, None, {}},
      {"collinear apart", {{0, 0}, {1, 0}}, {{2, 0}, {3, 0}}, 21, 21, None, {}},
      {"other inside this", {{0, 0}, {4, 0}}, {{1, 0}, {2, 0}}, 19, 19, Overlap, {{1, 0}, {2, 0}}},
      {"this inside other", {{1, 0}, {2, 0}}, {{0, 0}, {4, 0}}, 19, 19, Overlap, {{1, 0}, {2, 0}}},
      {"vertical, other inside", {{0, 0}, {0, 4}}, {{0, 3}, {0, 1}}, 19, 19, Overlap, {{0, 3}, {0, 1}}},
      {"identical", {{0, 0}, {1, 1}}, {{0, 0}, {1, 1}}, 19, 19, Overlap, {{0, 0}, {1, 1}}},
      // One unit of cross product off the line still counts as collinear for
      // ClassifyToLineSegment, not for ClassifyLineSegments.
      {"one unit apart", {{0, 0}, {1, 0}}, {{0, 1}, {1, 1}}, 19, 20, Overlap, {{0, 0}, {1, 0}}},
      {"half a unit apart, short", {{0, 0}, {0.5f, 0}}, {{0, 1.5f}, {0.5f, 1.5f}}, 19, 20, Overlap,
       {{0, 0}, {0.5f, 0}}},
      {"one and a half units apart", {{0, 0}, {1, 0}}, {{0, 1.5f}, {1, 1.5f}}, 20, 20, None, {}},
      // Exactly one end of the shorter on the longer: 19 with the true overlap,
      // in the shorter segment's direction.
      {"partial, shorter ahead", {{0, 0}, {4, 0}}, {{3, 0}, {6, 0}}, 19, 19, Overlap, {{3, 0}, {4, 0}}},
      {"partial, shorter reversed", {{0, 0}, {4, 0}}, {{6, 0}, {3, 0}}, 19, 19, Overlap, {{4, 0}, {3, 0}}},
      {"partial, this shorter", {{-1, 0}, {1, 0}}, {{0, 0}, {4, 0}}, 19, 19, Overlap, {{0, 0}, {1, 0}}},
      {"partial, opposite directions", {{-1, 0}, {1, 0}}, {{4, 0}, {0, 0}}, 19, 19, Overlap, {{0, 0}, {1, 0}}},
      {"partial, vertical", {{0, 5}, {0, 0}}, {{0, 4}, {0, 7}}, 19, 19, Overlap, {{0, 4}, {0, 5}}},
      {"touching end to end", {{0, 0}, {1, 0}}, {{1, 0}, {2, 0}}, 19, 19, Overlap, {{1, 0}, {1, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Fresh sentinels for each row, so a value written by an earlier row cannot make a later one
    // pass.
    Point2D hit = kUnwritten;
    LineSegment2D overlap = kUnwrittenSegment;
    EXPECT_EQ(c.self.ClassifyToLineSegment(c.other, hit, overlap), c.code);
    EXPECT_EQ(Math::ClassifyLineSegments(c.self, c.other), c.exactCode);
    // Both outputs are checked whatever the code, because a hit must not disturb the overlap and
    // an overlap must not disturb the hit.
    EXPECT_TRUE(PointNear(hit, c.output == Hit ? c.expected.pointA : kUnwritten));
    EXPECT_TRUE(SegmentNear(overlap, c.output == Overlap ? c.expected : kUnwrittenSegment));
  }
}

// A ray starts at its origin, so a collinear segment may be cut there. When one end is ahead and
// one behind, the overlap runs from the end ahead to the origin whichever way the segment points:
// both (2, 0) to (-2, 0) and its reverse give (2, 0) to (0, 0). A segment that merely touches the
// origin from behind gives 0 and a hit, not an overlap of zero length.
TEST(LineSegment2D, ClassifyToRay) {
  struct Case {
    const char* name;
    LineSegment2D segment;
    Ray2D ray;
    int code;
    Output output;
    LineSegment2D expected;
  };
  const Case cases[] = {
      {"crossing", {{0, -1}, {0, 1}}, {{-2, 0}, {1, 0}}, 0, Hit, {{0, 0}, {}}},
      {"ray pointing away", {{0, -1}, {0, 1}}, {{-2, 0}, {-1, 0}}, 1, None, {}},
      {"ray passing beyond the end", {{0, -1}, {0, 1}}, {{-2, 2}, {1, 0}}, 1, None, {}},
      {"parallel", {{0, 1}, {2, 1}}, {{0, 0}, {1, 0}}, 20, None, {}},
      {"ahead of the origin", {{1, 0}, {3, 0}}, {{0, 0}, {1, 0}}, 19, Overlap, {{1, 0}, {3, 0}}},
      {"A ahead, B behind", {{2, 0}, {-2, 0}}, {{0, 0}, {1, 0}}, 19, Overlap, {{2, 0}, {0, 0}}},
      {"A behind, B ahead", {{-2, 0}, {2, 0}}, {{0, 0}, {1, 0}}, 19, Overlap, {{2, 0}, {0, 0}}},
      {"A on the origin", {{0, 0}, {-2, 0}}, {{0, 0}, {1, 0}}, 0, Hit, {{0, 0}, {}}},
      {"B on the origin", {{-2, 0}, {0, 0}}, {{0, 0}, {1, 0}}, 0, Hit, {{0, 0}, {}}},
      {"behind the origin", {{-3, 0}, {-1, 0}}, {{0, 0}, {1, 0}}, 21, None, {}},
      {"vertical ray", {{0, 1}, {0, 2}}, {{0, 0}, {0, 1}}, 19, Overlap, {{0, 1}, {0, 2}}},
      {"vertical, behind", {{0, -1}, {0, -2}}, {{0, 0}, {0, 3}}, 21, None, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Point2D hit = kUnwritten;
    LineSegment2D overlap = kUnwrittenSegment;
    EXPECT_EQ(c.segment.ClassifyToRay(c.ray, hit, overlap), c.code);
    EXPECT_TRUE(PointNear(hit, c.output == Hit ? c.expected.pointA : kUnwritten));
    EXPECT_TRUE(SegmentNear(overlap, c.output == Overlap ? c.expected : kUnwrittenSegment));
  }
}

// A line has no ends, so a crossing behind its point counts: from (9, 0) with direction (2, 0),
// the hit at (5, 0) lies at parameter -2. A collinear segment gives 19 and leaves the hit
// unwritten, as there is no single point to report.
TEST(LineSegment2D, ClassifyToLine) {
  struct Case {
    const char* name;
    LineSegment2D segment;
    Line2D line;
    int code;
    // Holds the sentinel itself in rows where nothing may be written, so one comparison serves
    // both kinds of row.
    Point2D hit;
  };
  const Case cases[] = {
      {"crossing", {{0, -1}, {0, 1}}, {{-2, 0}, {1, 0}}, 0, {0, 0}},
      {"crossing behind the line's point", {{5, -1}, {5, 3}}, {{9, 0}, {2, 0}}, 0, {5, 0}},
      {"short of the line", {{0, 1}, {0, 2}}, {{-2, 0}, {1, 0}}, 1, kUnwritten},
      {"parallel", {{0, 1}, {2, 1}}, {{0, 0}, {1, 0}}, 20, kUnwritten},
      {"collinear", {{5, 0}, {6, 0}}, {{0, 0}, {-1, 0}}, 19, kUnwritten},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Point2D hit = kUnwritten;
    EXPECT_EQ(c.segment.ClassifyToLine(c.line, hit), c.code);
    EXPECT_TRUE(PointNear(hit, c.hit));
  }
}

// Code 13 means a tangent point within the segment, 14 one crossing and 15 two. A segment wholly
// inside the circle gives 1, the same as one wholly outside. Two crossings come in order along the
// segment, so reversing it swaps them.
TEST(LineSegment2D, ClassifyToCircleAndTheCirclesView) {
  struct Case {
    const char* name;
    LineSegment2D segment;
    Circle2D circle;
    int code;
    // Number of leading entries of the output array that must be written; entries past it have to
    // keep the sentinel.
    int points;
    Point2D first, second;
  };
  const Case cases[] = {
      {"tangent", {{0, 1}, {2, 1}}, {{1, 0}, 1}, 13, 1, {1, 1}, {}},
      {"tangent beyond the end", {{2, 1}, {3, 1}}, {{1, 0}, 1}, 1, 0, {}, {}},
      {"through", {{-2, 0}, {2, 0}}, {{0, 0}, 1}, 15, 2, {-1, 0}, {1, 0}},
      {"through, reversed", {{2, 0}, {-2, 0}}, {{0, 0}, 1}, 15, 2, {1, 0}, {-1, 0}},
      {"leaving", {{0, 0}, {2, 0}}, {{0, 0}, 1}, 14, 1, {1, 0}, {}},
      {"entering", {{-2, 0}, {0, 0}}, {{0, 0}, 1}, 14, 1, {-1, 0}, {}},
      {"inside", {{-0.5f, 0}, {0.5f, 0}}, {{0, 0}, 1}, 1, 0, {}, {}},
      {"short of the circle", {{3, 3}, {4, 4}}, {{0, 0}, 1}, 1, 0, {}, {}},
      {"missing", {{3, 0}, {3, 1}}, {{0, 0}, 1}, 1, 0, {}, {}},
      {"ending on the circle", {{-2, 0}, {-1, 0}}, {{0, 0}, 1}, 14, 1, {-1, 0}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Point2D out[2] = {kUnwritten, kUnwritten};
    EXPECT_EQ(c.segment.ClassifyToCircle(c.circle, out), c.code);
    EXPECT_TRUE(PointNear(out[0], c.points >= 1 ? c.first : kUnwritten));
    EXPECT_TRUE(PointNear(out[1], c.points >= 2 ? c.second : kUnwritten));

    // The circle's own method must agree with the segment's. The points are compared exactly, not
    // within a tolerance, and that includes entries neither call may write.
    Point2D fromCircle[2] = {kUnwritten, kUnwritten};
    EXPECT_EQ(c.circle.ClassifyToLineSegment(c.segment, fromCircle), c.code);
    EXPECT_EQ(fromCircle[0], out[0]);
    EXPECT_EQ(fromCircle[1], out[1]);
  }
}

TEST(LineSegment2D, Tangent) {
  const Circle2D circle(Point2D(1, 0), 1.0f);
  Point2D point = kUnwritten;
  EXPECT_TRUE(LineSegment2D(Point2D(0, 1), Point2D(2, 1)).Tangent(circle, point));
  EXPECT_TRUE(PointNear(point, Point2D(1, 1)));
  // Reset after the successful call, so that the final check proves neither failing call wrote the
  // point: one touches beyond the segment's end, the other cuts through the circle.
  point = kUnwritten;
  EXPECT_FALSE(LineSegment2D(Point2D(2, 1), Point2D(3, 1)).Tangent(circle, point));
  EXPECT_FALSE(LineSegment2D(Point2D(-1, 0), Point2D(3, 0)).Tangent(circle, point));
  EXPECT_EQ(point, kUnwritten);
}

// Parallel ignores sense, so the reversed segment passes although its angle is pi. Alligned also
// needs a common line: an offset of 0.001 already breaks it, while a direction of (1, 0.0005)
// still counts as parallel and alligned.
TEST(LineSegment2D, DirectionTests) {
  const LineSegment2D base(Point2D(0, 0), Point2D(1, 0));
  const float pi = 3.14159265f;
  struct Case {
    LineSegment2D other;
    bool perpendicular, parallel, alligned;
    // A negative value means the angle is not checked for this row.
    float radians;
  };
  const Case cases[] = {
      {{{0, 0}, {0, 1}}, true, false, false, pi / 2},
      {{{5, 5}, {7, 5}}, false, true, false, 0.0f},
      {{{3, 0}, {4, 0}}, false, true, true, 0.0f},
      {{{1, 0}, {0, 0}}, false, true, true, pi},
      {{{0, 0}, {1, 1}}, false, false, false, pi / 4},
      {{{2, 0}, {3, 0.0005f}}, false, true, true, -1.0f},
      {{{2, 0.001f}, {3, 0.001f}}, false, true, false, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.other));
    EXPECT_EQ(base.Perpendicular(c.other), c.perpendicular);
    EXPECT_EQ(base.Parallel(c.other), c.parallel);
    EXPECT_EQ(base.Alligned(c.other), c.alligned);
    if (c.radians >= 0.0f) {
      EXPECT_NEAR(base.AngleBetween(c.other), c.radians, 1e-5f);
    }
  }
  // A cosine found by dividing by rounded lengths can land just above 1, where acos gives NaN.
  // Demanding exactly 0 for a diagonal against itself guards against that.
  const LineSegment2D diagonal(Point2D(0, 0), Point2D(1, 1));
  EXPECT_EQ(diagonal.AngleBetween(diagonal), 0.0f);
}

TEST(LineSegment2D, FileFormRoundTripsByteForByte) {
  // The second point holds a negative zero and a subnormal number, values that are easily lost if
  // a float is converted on its way through the file.
  const LineSegment2D segment(Point2D(1.5f, -2.0f), Point2D(-0.0f, 1.0e-40f));
  Core::MemoryFile file;
  segment.Save(file);
  // Four little-endian floats: x and y of the first point, then of the second. 1.5f is 0x3FC00000
  // and so appears as 00 00 C0 3F.
  const std::vector<std::uint8_t> expected = {0x00, 0x00, 0xC0, 0x3F, 0x00, 0x00, 0x00, 0xC0,
                                              0x00, 0x00, 0x00, 0x80, 0xC2, 0x16, 0x01, 0x00};
  EXPECT_EQ(MathTest::Bytes(file), expected);

  LineSegment2D loaded;
  loaded.Load(file);
  EXPECT_FALSE(file.HasFailed());
  // Saving the loaded segment again compares bits; comparing floats would accept 0.0 in place of
  // -0.0.
  Core::MemoryFile again;
  loaded.Save(again);
  EXPECT_EQ(MathTest::Bytes(again), expected);
}
