// The sweep kernels on their own: one shape of a translating object over one
// sub-step (the whole step, n = 1) against one still shape, every contact
// recorded as the kernel hands it over.
#include "Collision_SweepKernels.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Collision_DynamicObject.h"
#include "DynamicObjectTestSupport.h"

using namespace Collision2D;
using CollisionTest::FrameSpec;
using CollisionTest::MakeActor;
using CollisionTest::PlaceForStep;
using Math::Circle2D;
using Math::LineSegment2D;
using Math::Point2D;
using Math::Vector2D;

namespace {

class RecordingSink final : public ContactSink {
 public:
  void Give(const SweptContact& contact) override { contacts.push_back(contact); }
  std::vector<SweptContact> contacts;
};

// What a case expects of the one contact it gives: fraction, first point
// and normal, penetration; `count` points.
struct Expected {
  float fraction;
  Point2D point;
  Vector2D normal;
  float penetration;
  int count = 1;
};

constexpr float KernelTolerance = 2e-5f;

void ExpectKernelNear(const Point2D& p, const Point2D& expected) {
  EXPECT_NEAR(p.x, expected.x, KernelTolerance);
  EXPECT_NEAR(p.y, expected.y, KernelTolerance);
}

void ExpectContact(const SweptContact& c, const Expected& e) {
  EXPECT_NEAR(c.fraction, e.fraction, KernelTolerance);
  EXPECT_EQ(c.count, e.count);
  EXPECT_NEAR(c.point[0].x, e.point.x, KernelTolerance);
  EXPECT_NEAR(c.point[0].y, e.point.y, KernelTolerance);
  EXPECT_NEAR(c.normal[0].x, e.normal.x, KernelTolerance);
  EXPECT_NEAR(c.normal[0].y, e.normal.y, KernelTolerance);
  EXPECT_NEAR(c.penetration, e.penetration, KernelTolerance);
}

// The mover's step from `from` to `to` against a still unit circle centred
// at `still`, with the mover's thickness.
struct StillCircleCase {
  const char* name;
  Point2D from, to;
  Point2D still;
  float thickness;
  bool contact;
  Expected expected;
};

// A mover translating from `from` to `to` in one sub-step; its own shape is
// given to each kernel as a local shape placed at the old and the new pose.
class SweepKernelTest : public ::testing::Test {
 protected:
  void Move(Point2D from, Point2D to) {
    FrameSpec frame;
    frame.circles.push_back({{0, 0}, 1, 1});
    actor = MakeActor(frame);
    mover.AddCollisionData(actor.get(), 0, 0);
    PlaceForStep(mover, from, 0, to, 0);
  }

  // The one sub-step runs from the old pose to the new; the mover's sub-step
  // position is left where the object has it.
  SweepPhase Phase(float depthLimit) {
    SweepPhase phase(mover.GetMotion(), 1.0f, 1, depthLimit, hit, sink);
    phase.BeginSubStep(1.0f, mover.PoseTransform(Point2D(0, 0), 0.0f), mover.GetSubStepPosition());
    return phase;
  }

  MovingSegment Segment(Point2D a, Point2D b) {
    localSegment = LineSegment2D(a, b);
    MovingSegment moving;
    moving.local = &localSegment;
    moving.start = LineSegment2D(mover.PoseTransform(a, 0), mover.PoseTransform(b, 0));
    moving.end = LineSegment2D(mover.PoseTransform(a, 1), mover.PoseTransform(b, 1));
    moving.Derive();
    return moving;
  }

  MovingCircle Circle(Point2D centre, float radius) {
    localCircle = Circle2D(centre, radius);
    MovingCircle moving;
    moving.local = &localCircle;
    moving.start = Circle2D(mover.PoseTransform(centre, 0), radius);
    moving.endCenter = mover.PoseTransform(centre, 1);
    moving.subStepRadius = radius;
    moving.oldCenter = moving.start.center;
    moving.Derive();
    return moving;
  }

  // Each case moves the mover from c.from to c.to and runs `sweep` with the
  // case's thickness as the depth limit; it expects one contact or none.
  template <typename Cases, typename Sweep>
  void RunCases(const Cases& cases, Sweep sweep) {
    for (const auto& c : cases) {
      SCOPED_TRACE(c.name);
      sink.contacts.clear();
      hit = false;
      Move(c.from, c.to);
      SweepPhase phase = Phase(c.thickness);
      sweep(phase, c);
      EXPECT_EQ(hit, c.contact);
      ASSERT_EQ(sink.contacts.size(), c.contact ? 1u : 0u);
      if (c.contact) ExpectContact(sink.contacts[0], c.expected);
    }
  }

  std::unique_ptr<CollisionActor> actor;
  DynamicObject mover;
  LineSegment2D localSegment;
  Circle2D localCircle;
  RecordingSink sink;
  bool hit = false;
};

// A unit circle at the mover's origin against a still unit circle.
TEST_F(SweepKernelTest, CircleAgainstCircle) {
  const StillCircleCase cases[] = {
      {"head on", {0, 0}, {10, 0}, {6, 0}, 0, true, {0.4f, {5, 0}, {-1, 0}, 6}},
      {"off centre", {0, 0}, {10, 0}, {6, 1}, 0, true,
       {0.42679492f, {5.1339746f, 0.5f}, {-0.8660254f, -0.5f}, 4.9641016f}},
      {"touches at the sub-step's end", {0, 0}, {10, 0}, {12, 0}, 0, true, {1, {11, 0}, {-1, 0}, 0}},
      {"touches after the sub-step", {0, 0}, {10, 0}, {12.5f, 0}, 0, false, {}},
      {"passes beside", {0, 0}, {10, 0}, {6, 3}, 0, false, {}},
      {"behind the motion, overlapping", {0, 0}, {10, 0}, {-1.5f, 0}, 5, false, {}},
      {"overlap below the thickness", {0, 0}, {10, 0}, {1.5f, 0}, 1, true, {0, {0.5f, 0}, {-1, 0}, 0.5f}},
      {"overlap equal to the thickness", {0, 0}, {10, 0}, {1.5f, 0}, 0.5f, false, {}},
      {"overlap with no thickness", {0, 0}, {10, 0}, {1.5f, 0}, 0, false, {}},
      {"centre at rest, overlapping", {0, 0}, {0, 0}, {1.5f, 0}, 1, true, {0, {0.5f, 0}, {-1, 0}, 0.5f}},
      {"centre at rest, touching", {0, 0}, {0, 0}, {2, 0}, 1, false, {}},
  };
  RunCases(cases, [this](SweepPhase& phase, const auto& c) {
    SweepCircleAgainstCircle(phase, Circle({0, 0}, 1), Circle2D(c.still, 1));
  });
}

TEST_F(SweepKernelTest, OverlapLowersTheDepthLimitToItsDepth) {
  Move({0, 0}, {10, 0});
  SweepPhase phase = Phase(1);
  SweepCircleAgainstCircle(phase, Circle({0, 0}, 1), Circle2D({1.5f, 0}, 1));
  EXPECT_FLOAT_EQ(phase.depthLimit, 0.5f);
  // A second overlap as deep is no longer reported.
  SweepCircleAgainstCircle(phase, Circle({0, 0}, 1), Circle2D({1.5f, 0}, 1));
  EXPECT_EQ(sink.contacts.size(), 1u);
}

TEST_F(SweepKernelTest, ApproachIsTheCircleAheadOfTheMotion) {
  Move({0, 0}, {10, 0});
  SweepPhase phase = Phase(0);
  SweepCircleAgainstCircle(phase, Circle({0, 0}, 1), Circle2D({-6, 0}, 1));
  EXPECT_FALSE(phase.approach);
  SweepCircleAgainstCircle(phase, Circle({0, 0}, 1), Circle2D({6, 30}, 1));
  EXPECT_TRUE(phase.approach);
  EXPECT_FALSE(hit);
}

// The segment from (2, 0) to (-2, 0), its normal (0, -1), moving down.
TEST_F(SweepKernelTest, SegmentAgainstCircle) {
  const StillCircleCase cases[] = {
      {"its middle enters", {0, 1}, {0, 0}, {0, -0.5f}, 0, true, {0.5f, {0, 0.5f}, {0, 1}, 0.5f}},
      {"its middle already inside", {0, 1}, {0, 0}, {0, 0.2f}, 2, true, {0, {0, 1.2f}, {0, 1}, 1.2f}},
      {"its middle inside as deep as the thickness", {0, 1}, {0, 0}, {0, 0.2f}, 1.2f, false, {}},
      {"its line touches at the sub-step's end", {0, 1}, {0, 0}, {0, -1}, 0, true, {1, {0, 0}, {0, 1}, 0}},
      {"an end enters", {0, 1}, {0, 0}, {2.5f, -0.5f}, 0, true,
       {0.6339746f, {2, 0.3660254f}, {-0.5f, 0.8660254f}, 0.3169873f}},
      {"the line crosses beyond both ends", {0, 1}, {0, 0}, {3, -0.5f}, 0, false, {}},
      {"moving away", {0, 0}, {0, 1}, {0, 1.5f}, 0, false, {}},
      {"clear of the line", {0, 1}, {0, 0}, {0, -2}, 0, false, {}},
      {"at rest with its middle inside", {0, 0}, {0, 0}, {0, -0.5f}, 2, false, {}},
  };
  RunCases(cases, [this](SweepPhase& phase, const auto& c) {
    SweepSegmentAgainstCircle(phase, Segment({2, 0}, {-2, 0}), Circle2D(c.still, 1));
  });
}

// A unit circle at the mover's origin against the segment (-2, 0) to (2, 0),
// whose normal is (0, 1).
TEST_F(SweepKernelTest, CircleAgainstSegment) {
  const struct {
    const char* name;
    Point2D from, to;
    float thickness;
    bool contact;
    Expected expected;
  } cases[] = {
      {"falls onto it", {0, 3}, {0, 0}, 0, true, {2.0f / 3.0f, {0, 0}, {0, 1}, 1}},
      {"stops short", {0, 3}, {0, 2.5f}, 0, false, {}},
      {"slides along its line", {-5, 1}, {-1, 1}, 0, true, {0.75f, {-5, 0}, {0, 1}, 0}},
      {"already through it, less than the thickness", {0, 0.5f}, {0, 0}, 1, true, {0, {0, -0.5f}, {0, 1}, 1}},
      {"already through it, as deep as the thickness", {0, 0.5f}, {0, 0}, 0.5f, false, {}},
      {"meets its end point", {2.5f, 2}, {2.5f, 0}, 0, true, {0.5669873f, {2, 0}, {0.5f, 0.8660254f}, 0.75f}},
      {"moving away along its normal", {0, 2}, {0, 3}, 0, false, {}},
      {"at rest and through it", {0, 0.5f}, {0, 0.5f}, 1, true, {0, {0, -0.5f}, {0, 1}, 0.5f}},
  };
  RunCases(cases, [this](SweepPhase& phase, const auto&) {
    SweepCircleAgainstSegment(phase, Circle({0, 0}, 1), LineSegment2D({-2, 0}, {2, 0}));
  });
}

// A unit circle overlapping the segment (-2, 0) to (2, 0), normal (0, 1),
// deeper than it may be, and put by `pushed` since its last step: it goes
// back out the way it came when pushed in from in front of the segment, or
// when pushed out of it with its centre still in front and its lead within
// its thickness; one that came through from behind is let through.
TEST_F(SweepKernelTest, ACirclePushedIntoASegmentGoesBackOutTheWayItCame) {
  const struct {
    const char* name;
    Point2D from, to;
    Vector2D pushed;
    // The depth limit as another shape's shallower overlap left it.
    float limit;
    bool contact;
    Expected expected;
  } cases[] = {
      {"pushed in past its centre from in front", {0, -0.2f}, {0, -0.3f}, {0, -1.2f}, 0.5f, true,
       {0, {0, -1.2f}, {0, 1}, 1.3f}},
      {"as deep, not pushed", {0, -0.2f}, {0, -0.3f}, {0, 0}, 0.5f, false, {}},
      {"as deep, pushed in from behind", {0, -0.2f}, {0, -0.3f}, {0, 0.5f}, 0.5f, false, {}},
      {"pushed out, its centre in front, under a shallower overlap", {0, 0.7f}, {0, 0.6f}, {0, 0.2f}, 0.1f, true,
       {0, {0, -0.3f}, {0, 1}, 0.4f}},
      {"as deep under a shallower overlap, not pushed", {0, 0.7f}, {0, 0.6f}, {0, 0}, 0.1f, false, {}},
      {"pushed out, past its thickness", {0, 0.2f}, {0, 0.1f}, {0, 0.2f}, 0.5f, false, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    sink.contacts.clear();
    hit = false;
    Move(c.from, c.to);
    SweepPhase phase = Phase(0.5f);
    phase.depthLimit = c.limit;
    phase.pushedIn = c.pushed;
    SweepCircleAgainstSegment(phase, Circle({0, 0}, 1), LineSegment2D({-2, 0}, {2, 0}));
    EXPECT_EQ(hit, c.contact);
    ASSERT_EQ(sink.contacts.size(), c.contact ? 1u : 0u);
    if (c.contact) ExpectContact(sink.contacts[0], c.expected);
  }
}

// Segments of the mover against a still segment; the mover's segment runs
// from its local a to b, so with a right of b its normal is (0, -1).
TEST_F(SweepKernelTest, SegmentAgainstSegment) {
  const struct {
    const char* name;
    Point2D from, to;
    Point2D a, b;
    LineSegment2D still;
    float thickness;
    bool contact;
    Expected expected;
  } cases[] = {
      {"lands flat", {0, 2}, {0, -2}, {1, 0}, {-1, 0}, {{-5, 0}, {5, 0}}, 0, true, {0.5f, {1, 0}, {0, 1}, 2, 2}},
      {"one end first", {0, 2}, {0, -2}, {1, 0}, {-1, 0.5f}, {{-5, 0}, {5, 0}}, 0, true, {0.5f, {1, 0}, {0, 1}, 2}},
      {"moving away", {0, 2}, {0, 4}, {1, 0}, {-1, 0}, {{-5, 0}, {5, 0}}, 0, false, {}},
      {"moving alongside", {0, 2}, {3, 2}, {1, 0}, {-1, 0}, {{-5, 0}, {5, 0}}, 0, false, {}},
      {"an end slides along its line",
       {0, 0},
       {1, 0},
       {0, 0},
       {0, -2},
       {{-5, 0}, {5, 0}},
       0,
       true,
       {1, {1, 0}, {0, 1}, 0}},
      {"sweeps over its end", {0, 2}, {0, -2}, {1, 0}, {-1, 0}, {{0, -3}, {0, 0}}, 0, true, {0.5f, {0, 0}, {0, 1}, 2}},
      {"an end already behind it by the thickness",
       {0, -0.5f},
       {0, -1.5f},
       {1, 0},
       {-1, -0.3f},
       {{-5, 0}, {5, 0}},
       0.5f,
       true,
       {0, {1, 0}, {0, 1}, 1.5f}},
      {"an end already behind it beyond the thickness",
       {0, -0.5f},
       {0, -1.5f},
       {1, 0},
       {-1, -0.3f},
       {{-5, 0}, {5, 0}},
       0.49f,
       false,
       {}},
      {"at rest with an end behind it",
       {0, -0.5f},
       {0, -0.5f},
       {1, 0},
       {-1, -0.3f},
       {{-5, 0}, {5, 0}},
       0.5f,
       true,
       {0, {1, 0}, {0, 1}, 0.5f}},
      // The still end B (A) pokes 1 unit through the moving segment at the
      // start, within the thickness, but the moving end a (b) runs into the
      // still segment, so that end is never looked at.
      {"end a running in leaves B untested",
       {0, 0},
       {-2, -1},
       {-1.4f, 0.2f},
       {-0.2f, 1.1f},
       {{-5, 0}, {0, 0}},
       1.5f,
       true,
       {0.2f, {-1.8f, 0}, {0, 1}, 0.8f}},
      {"end b running in leaves A untested",
       {0, 0},
       {2, -1},
       {0.2f, 1.1f},
       {1.4f, 0.2f},
       {{0, 0}, {5, 0}},
       1.5f,
       true,
       {0.2f, {1.8f, 0}, {0, 1}, 0.8f}},
  };
  RunCases(cases,
           [this](SweepPhase& phase, const auto& c) { SweepSegmentAgainstSegment(phase, Segment(c.a, c.b), c.still); });
}

TEST_F(SweepKernelTest, FlatLandingGivesBothCrossings) {
  Move({0, 2}, {0, -2});
  SweepPhase phase = Phase(0);
  SweepSegmentAgainstSegment(phase, Segment({1, 0}, {-1, 0}), LineSegment2D({-5, 0}, {5, 0}));
  ASSERT_EQ(sink.contacts.size(), 1u);
  const SweptContact& c = sink.contacts[0];
  ASSERT_EQ(c.count, 2);
  EXPECT_NEAR(c.point[1].x, -1, KernelTolerance);
  EXPECT_NEAR(c.point[1].y, 0, KernelTolerance);
  EXPECT_EQ(c.normal[1], Vector2D(0, 1));
}

// The two ends of a slightly tilted segment arrive `lag` apart: within the
// tolerance one two-point contact at the first end's fraction, beyond it the
// first end alone.
TEST_F(SweepKernelTest, EndsWithinTheToleranceLandTogether) {
  const struct {
    float lag;
    int points;
  } cases[] = {{0.0004f, 2}, {0.0006f, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lag);
    sink.contacts.clear();
    Move({0, 2}, {0, -2});
    SweepPhase phase = Phase(0);
    SweepSegmentAgainstSegment(phase, Segment({1, 0}, {-1, c.lag}), LineSegment2D({-5, 0}, {5, 0}));
    ASSERT_EQ(sink.contacts.size(), 1u);
    EXPECT_EQ(sink.contacts[0].count, c.points);
    EXPECT_NEAR(sink.contacts[0].fraction, 0.5f, KernelTolerance);
    ExpectKernelNear(sink.contacts[0].point[0], {1, 0});
  }
}

// Of two ends that both run into the still segment, the one with the shorter
// way to it is taken, whatever part of its own path that way is. An object
// that turns gives its ends paths of different lengths; here a's way is 1 of
// its 2 (fraction 0.5) and b's 1.5 of its 6 (fraction 0.25): a is taken.
TEST_F(SweepKernelTest, TheShorterWayNotTheSmallerFractionComesFirst) {
  Move({0, 0}, {0, 0});
  SweepPhase phase = Phase(0);
  localSegment = LineSegment2D({1, 1}, {-1, 1.5f});
  MovingSegment moving;
  moving.local = &localSegment;
  moving.start = localSegment;
  moving.end = LineSegment2D({1, -1}, {-1, -4.5f});
  moving.Derive();
  SweepSegmentAgainstSegment(phase, moving, LineSegment2D({-5, 0}, {5, 0}));
  EXPECT_TRUE(hit);
  ASSERT_EQ(sink.contacts.size(), 1u);
  EXPECT_EQ(sink.contacts[0].count, 1);
  EXPECT_NEAR(sink.contacts[0].fraction, 0.5f, KernelTolerance);
  ExpectKernelNear(sink.contacts[0].point[0], {1, 0});
}

}  // namespace
