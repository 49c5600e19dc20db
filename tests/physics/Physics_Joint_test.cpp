/*
 * Builds small worlds, runs single engine steps and checks what each kind of joint does to
 * velocity and pose. Most tests join one body to body 0, which stands for the world, and walk a
 * table of cases with an engine reset before each. The order inside a case matters: the joint is
 * added while the body is in its rest pose, and only then is the body moved, turned or pushed, so
 * that the joint has something to correct. A factor of 0 leaves position errors alone and isolates
 * the velocity part.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "PhysicsWorldFixture.h"
#include "Physics_ConstraintSolver.h"
#include "Physics_JointAngularMotor.h"
#include "Physics_JointFixed.h"
#include "Physics_JointHinge.h"
#include "Physics_JointNail.h"
#include "Physics_JointSlider.h"
#include "Physics_JointSpring.h"

using Math::Point2D;
using Math::Vector2D;
using Physics2D::JointAngularMotor;
using Physics2D::JointFixed;
using Physics2D::JointHinge;
using Physics2D::JointNail;
using Physics2D::JointSlider;
using Physics2D::JointSpring;
using Physics2D::RigidBody;

namespace {

// 180 / pi. GetAngularVelocity answers in degrees per second, while the motor's target is in
// radians per second.
constexpr float DegreesPerRadian = 57.29578f;

// Velocity of a material point of `body` at `lever` from its centre of mass.
Vector2D PointVelocity(const RigidBody& body, const Vector2D& lever) {
  const float w = body.GetAngularVelocityRadians();
  // The planar cross product of spin and lever: at w = 2 a lever of (3, 0) adds (0, 6) to the
  // velocity of the centre.
  return body.GetVelocity() + Vector2D(-w * lever.y, w * lever.x);
}

float Distance(const Point2D& a, const Point2D& b) { return a.DistanceTo(b); }

class JointTest : public PhysicsTest::WorldFixture {
 protected:
  // Where the nail's anchors are now, on each body.
  Point2D Anchor1(const JointNail& nail) const { return nail.GetBody1()->GetMatrix() * nail.GetLocalAnchor1(); }
  // The pose matrix carries the local anchor into world coordinates, so the distance between
  // Anchor1 and Anchor2 is the drift of the nail.
  Point2D Anchor2(const JointNail& nail) const { return nail.GetBody2()->GetMatrix() * nail.GetLocalAnchor2(); }
};

}  // namespace

TEST_F(JointTest, NailHoldsTwoBodiesAtTheAnchorWhicheverWayTheyMove) {
  const Vector2D pushes[] = {{5.0f, 0.0f}, {0.0f, 5.0f}, {-3.0f, 4.0f}};
  for (const Vector2D& push : pushes) {
    engine.Reset();
    const int a = AddBody(Point2D(0.0f, 0.0f), 1.0f, 2.0f);
    const int b = AddBody(Point2D(6.0f, 2.0f), 2.0f, 3.0f);
    // Factor 0 switches off the drift correction, so the velocities after the step come from the
    // velocity constraint alone.
    auto* nail = static_cast<JointNail*>(engine.AddJoint(a, b, ENGINE_NEW JointNail(Point2D(3.0f, 0.0f), 0.0f)));
    ASSERT_NE(nail, nullptr);
    Body(b).SetVelocity(push);
    // The rows hold for the pose they were built at, before the step moves it.
    const Vector2D leverA(3.0f, 0.0f);
    // Levers run from each body's centre to the nail at (3, 0): (3, 0) - (0, 0) for the first body
    // and (3, 0) - (6, 2) = (-3, -2) for the second.
    const Vector2D leverB(-3.0f, -2.0f);
    engine.Update(StepSeconds);
    const Vector2D relative = PointVelocity(Body(a), leverA) - PointVelocity(Body(b), leverB);
    EXPECT_LT(relative.Length(), 1e-4f) << push.x << ", " << push.y;
    // The pair moved: the push was shared, not cancelled.
    EXPECT_GT(Body(a).GetVelocity().Length(), 0.1f);
  }
}

TEST_F(JointTest, TurnLimitRowAppearsOnlyWithinAHundredthOfADegreeOfTheLimit) {
  struct Case {
    float limit;  // 0: a nail
    float turn;
    int rows;
  };
  // A nail acts as if its limit were 360 degrees. At 359.98 it is 0.02 short and keeps its 2 rows;
  // at 359.995 it is 0.005 short and gains the third. The sign of the turn does not matter, and a
  // hinge past its limit, as at -30.5 with limit 30, also has the row.
  const Case cases[] = {
      {0.0f, 0.0f, 2},      {0.0f, 180.0f, 2},   {0.0f, 359.98f, 2},   {0.0f, 359.995f, 3},
      {0.0f, -359.995f, 3}, {0.0f, 720.0f, 2},   {30.0f, 29.98f, 2},   {30.0f, 29.995f, 3},
      {30.0f, -30.5f, 3},   {30.0f, -29.5f, 2},
  };
  for (const Case& c : cases) {
    engine.Reset();
    const int b = AddBody(Point2D(1.0f, 0.0f));
    // Both branches fit one pointer type because JointHinge derives from JointNail.
    JointNail* const joint = c.limit == 0.0f ? ENGINE_NEW JointNail(Point2D(), 0.5f)
                                             : ENGINE_NEW JointHinge(Point2D(), c.limit, 0.5f);
    engine.AddJoint(0, b, joint);
    // Turned after joining, so the turn counts from the orientation the body had when the joint
    // was added. CountRows answers for the new pose without a step in between.
    Body(b).SetOrientation(c.turn);
    EXPECT_EQ(joint->CountRows(), c.rows) << "limit " << c.limit << ", turn " << c.turn;
  }
}

// The hinge sits at the body's centre, so the limit row only has to turn the body, not shift it.
TEST_F(JointTest, HingeBeyondItsLimitIsTurnedBackByTheFactor) {
  struct Case {
    float turn;
    float spin;  // degrees per second
    float factor;
    float expectedTurn;
  };
  const Case cases[] = {
      {31.0f, 0.0f, 1.0f, 30.0f},      // the full excess in one step
      {-31.0f, 0.0f, 1.0f, -30.0f},    //
      {31.0f, 0.0f, 0.5f, 30.5f},      // half of it
      {31.0f, 300.0f, 0.0f, 31.0f},    // factor 0: only stopped
      {31.0f, -300.0f, 0.0f, 26.0f},   // turning back is free
  };
  for (const Case& c : cases) {
    engine.Reset();
    const int b = AddBody(Point2D(), 1.0f, 1.0f);
    auto* hinge = static_cast<JointHinge*>(engine.AddJoint(0, b, ENGINE_NEW JointHinge(Point2D(), 30.0f, c.factor)));
    // At 31 degrees the excess over the limit is 1 degree. Factor 1 removes all of it, 0.5 leaves
    // 30.5, and 0 leaves 31 but still blocks the spin of 300 that would increase it.
    Body(b).SetOrientation(c.turn);
    Body(b).SetAngularVelocity(c.spin);
    engine.Update(StepSeconds);
    // The limit is measured from the reference angle, so that angle is subtracted before
    // comparing.
    EXPECT_NEAR(Body(b).GetOrientation() - hinge->GetReferenceAngle(), c.expectedTurn, 1e-3f)
        << c.turn << " " << c.spin << " " << c.factor;
  }
}

TEST_F(JointTest, NailFactorIsTheShareOfDriftRemovedPerStep) {
  // Nailed at its centre, so the correction is a pure translation.
  for (const float factor : {0.0f, 0.5f, 1.0f}) {
    engine.Reset();
    const int b = AddBody(Point2D(10.0f, 0.0f));
    auto* nail = static_cast<JointNail*>(engine.AddJoint(0, b, ENGINE_NEW JointNail(Point2D(10.0f, 0.0f), factor)));
    // A drift of (0.3, 0.4) has length 0.5, which makes the expected remainders 0.5, 0.25 and 0
    // for factors 0, 0.5 and 1.
    Body(b).SetPosition(Point2D(10.3f, 0.4f));
    ASSERT_NEAR(Distance(Anchor1(*nail), Anchor2(*nail)), 0.5f, 1e-5f);
    engine.Update(StepSeconds);
    EXPECT_NEAR(Distance(Anchor1(*nail), Anchor2(*nail)), 0.5f * (1.0f - factor), 1e-4f) << factor;
  }
}

TEST_F(JointTest, SpringPullsBackLikeAnImplicitDampedSpring) {
  // A unit mass held at its centre: one step removes h^2 k / (1 + h c + h^2 k)
  // of the stretch along the axis; the rigid normal row (factor 0) leaves y.
  struct Case {
    float stiffness;
    float damping;
    float remaining;
  };
  // With h = 0.02, h^2 k is 0.0004 * 2500 = 1. Undamped, 1 / 2 of the 0.5 stretch goes and 0.25
  // remains. With c = 50, h c is 1 too, so 1 / 3 of the stretch goes and 1/3 remains.
  const Case cases[] = {{2500.0f, 0.0f, 0.25f}, {2500.0f, 50.0f, 1.0f / 3.0f}};
  for (const Case& c : cases) {
    engine.Reset();
    const int b = AddBody(Point2D(10.0f, 0.0f));
    engine.AddJoint(0, b, ENGINE_NEW JointSpring(Point2D(10.0f, 0.0f), c.stiffness, c.damping, 0.0f));
    Body(b).SetPosition(Point2D(10.5f, 0.0f));
    engine.Update(0.02f);
    EXPECT_NEAR(Body(b).GetPosition().x - 10.0f, c.remaining, 1e-4f) << c.stiffness << " " << c.damping;
    EXPECT_EQ(Body(b).GetPosition().y, 0.0f);
  }
}

TEST_F(JointTest, SliderKeepsTheMotionAlongItsAxisOnly) {
  const int b = AddBody(Point2D(10.0f, 0.0f), 1.0f, 5.0f);
  // The axis is given with length 2, so the result must not depend on its length: the x velocity
  // of 3 survives unscaled, while the y velocity and the spin are removed.
  auto* slider = static_cast<JointSlider*>(engine.AddJoint(0, b, ENGINE_NEW JointSlider(Vector2D(2.0f, 0.0f), 0.0f)));
  Body(b).SetVelocity(Vector2D(3.0f, 4.0f));
  Body(b).SetAngularVelocity(30.0f);
  engine.Update(StepSeconds);
  EXPECT_NEAR(Body(b).GetVelocity().x, 3.0f, 1e-5f);
  EXPECT_NEAR(Body(b).GetVelocity().y, 0.0f, 1e-4f);
  EXPECT_NEAR(Body(b).GetAngularVelocity(), 0.0f, 1e-3f);
  // The build leaves the axis normal where Initialize reads the slide axis.
  EXPECT_EQ(slider->GetWorldDirection(), Vector2D(0.0f, 1.0f));
}

TEST_F(JointTest, FixedJointToTheWorldStopsTheBody) {
  const int b = AddBody(Point2D(4.0f, 3.0f), 2.0f, 5.0f);
  // With factor 0 the joint has no pose error to work off. It has to stop translation and rotation
  // together within one step.
  engine.AddJoint(0, b, ENGINE_NEW JointFixed(0.0f));
  Body(b).SetVelocity(Vector2D(1.0f, 2.0f));
  Body(b).SetAngularVelocity(30.0f);
  engine.Update(StepSeconds);
  EXPECT_LT(Body(b).GetVelocity().Length(), 1e-4f);
  EXPECT_NEAR(Body(b).GetAngularVelocity(), 0.0f, 1e-3f);
}

TEST_F(JointTest, AngularMotorDrivesTheTurnRateWithinItsTorque) {
  // The first body is the world: the second is driven to minus the target.
  struct Case {
    float maximumTorque;
    float spin;  // radians per second
  };
  // Over 0.02 s a torque of 1000 could change the spin of inertia 1 by 20, more than the 2 needed,
  // so the target is reached. A torque of 1 allows only 1 * 0.02 = 0.02.
  const Case cases[] = {{1000.0f, -2.0f}, {1.0f, -0.02f}};
  for (const Case& c : cases) {
    engine.Reset();
    const int b = AddBody(Point2D(), 1.0f, 1.0f);
    engine.AddJoint(0, b, ENGINE_NEW JointAngularMotor(2.0f, c.maximumTorque));
    engine.Update(0.02f);
    // Converted back to radians per second, the unit in which the motor's target was given.
    EXPECT_NEAR(Body(b).GetAngularVelocity() / DegreesPerRadian, c.spin, 1e-4f) << c.maximumTorque;
  }
}

// Default-constructed joints keep type UnknownType and build no rows even after being added, so
// all six can hang on one body without affecting it.
TEST_F(JointTest, JointMadeForLoadingHasNoRows) {
  const int b = AddBody(Point2D(1.0f, 0.0f));
  Physics2D::Joint* const joints[] = {ENGINE_NEW JointNail(), ENGINE_NEW JointHinge(), ENGINE_NEW JointSpring(),
                                      ENGINE_NEW JointSlider(), ENGINE_NEW JointFixed(), ENGINE_NEW JointAngularMotor()};
  for (Physics2D::Joint* joint : joints) {
    engine.AddJoint(0, b, joint);
    EXPECT_EQ(joint->CountRows(), 0) << joint->GetClassName();
    EXPECT_EQ(joint->GetType(), Physics2D::Joint::UnknownType);
  }
  Body(b).SetVelocity(Vector2D(1.0f, 0.0f));
  engine.Update(StepSeconds);
  // Exact equality is intended: with no rows, the solver has nothing that could touch the
  // velocity, not even by rounding.
  EXPECT_EQ(Body(b).GetVelocity(), Vector2D(1.0f, 0.0f));
}
