#include <gtest/gtest.h>

#include "PhysicsWorldFixture.h"
#include "Physics_ConstraintSolver.h"
#include "Physics_Contact.h"

using Math::Point2D;
using Math::Vector2D;
using Physics2D::Contact;
using Physics2D::RigidBody;

namespace {

class ContactTest : public PhysicsTest::WorldFixture {
 public:
  // A contact of body `id` against the world at the body's position.
  Contact* Touch(int id, const Vector2D& normal, float penetration, float restitution, float friction) {
    const Point2D at = Body(id).GetPosition();
    return engine.AddContact(id, 0,
                             ENGINE_NEW Contact(at, normal, at, Point2D(), penetration, restitution, friction, 0));
  }
};

}  // namespace

TEST_F(ContactTest, RestitutionSetsTheLeavingSpeed) {
  struct Case {
    float restitution;
    float scale;
    int solverType;
    float leaving;
  };
  const Case cases[] = {
      {0.3f, 1.0f, RigidBody::EulerSolver, 3.0f},   {0.0f, 1.0f, RigidBody::EulerSolver, 0.0f},
      {0.3f, 15.0f, RigidBody::EulerSolver, 3.0f},  {0.3f, 1.0f, RigidBody::HeunSolver, 3.0f},
      {0.3f, 1.0f, RigidBody::RungeKuttaSolver, 3.0f},
  };
  const Vector2D normal(0.6f, 0.8f);
  for (const Case& c : cases) {
    engine.Reset();
    engine.SetScale(c.scale);
    const int id = AddBody(Point2D(), 2.0f, 1.0f, c.solverType);
    engine.SetRigidBodyVelocity(id, normal * -10.0f);
    Touch(id, normal, 0.0f, c.restitution, 0.5f);
    engine.Update(StepSeconds);
    Vector2D velocity;
    engine.GetRigidBodyVelocity(id, velocity);
    EXPECT_NEAR(velocity.Dot(normal), c.leaving, 1e-4f) << c.restitution << " " << c.scale << " " << c.solverType;
    EXPECT_NEAR(velocity.Dot(Vector2D(-normal.y, normal.x)), 0.0f, 1e-4f);
  }
}

TEST_F(ContactTest, FrictionBoundsTheTangentImpulseByTheNormalImpulse) {
  // h = 0.02 and mass 1: approaching at 0.16 takes a normal multiplier of 8,
  // so friction 0.5 allows a tangent multiplier of at most 4 either way.
  struct Case {
    float slide;
    float tangent;
  };
  // `tangent`: the friction's share of the acceleration along x.
  const Case cases[] = {{10.0f, -4.0f}, {-10.0f, 4.0f}, {0.02f, -1.0f}};
  for (const Case& c : cases) {
    engine.Reset();
    const int id = AddBody(Point2D());
    Body(id).SetVelocity(Vector2D(c.slide, -0.16f));
    Touch(id, Vector2D(0.0f, 1.0f), 0.0f, 0.0f, 0.5f);
    engine.Update(0.02f);
    EXPECT_FLOAT_EQ(engine.GetSolver().GetMultiplier(0), 8.0f);
    // The tangent is (-1, 0): sliding along +x is met by a negative multiplier.
    EXPECT_FLOAT_EQ(engine.GetSolver().GetMultiplier(1), -c.tangent) << c.slide;
    EXPECT_NEAR(Body(id).GetVelocity().x, c.slide + 0.02f * c.tangent, 1e-5f);
    EXPECT_NEAR(Body(id).GetVelocity().y, 0.0f, 1e-5f);
  }
}

TEST_F(ContactTest, PositionPassMovesTheBodyOutByItsPenetration) {
  int corrections = 0;
  const int id = AddBody(Point2D(5.0f, 5.0f));
  Body(id).SetPostCollisionCallback([](RigidBody*, void* data) { ++*static_cast<int*>(data); });
  Body(id).SetCallbackData(&corrections);
  struct Request {
    ContactTest* test;
    int id;
  } request{this, id};
  engine.SetContactListUpdate([](Physics2D::PhysicsEngine*, void* data) {
    auto* r = static_cast<Request*>(data);
    r->test->Touch(r->id, Vector2D(0.6f, 0.8f), 2.0f, 0.3f, 0.5f);
  });
  engine.SetContactListUpdateData(&request);
  engine.PostCollisionUpdate(StepSeconds);
  EXPECT_NEAR(Body(id).GetPosition().x, 5.0f + 1.2f, 1e-4f);
  EXPECT_NEAR(Body(id).GetPosition().y, 5.0f + 1.6f, 1e-4f);
  EXPECT_EQ(corrections, 1);
  EXPECT_FALSE(Physics2D::Settings::PositionPass);
  // A new contact's two points start together: afterwards it measures no depth.
  ASSERT_EQ(engine.GetContacts().size(), 1u);
  EXPECT_EQ(engine.GetContacts()[0]->GetPenetration(), 0.0f);
}

TEST_F(ContactTest, CurrentPenetrationFollowsTheTwoMaterialPoints) {
  // Body A above body B, normal up (from B to A). The contact point travels
  // with A from one unit above its position: A's point lies one unit below
  // B's, a penetration of 1.
  struct Case {
    Vector2D moveA;
    float penetration;
  };
  const Case cases[] = {
      {{0.0f, 0.0f}, 1.0f},
      {{0.0f, 0.4f}, 0.6f},
      {{5.0f, 0.0f}, 1.0f},   // sliding keeps the depth
      {{0.0f, 1.5f}, 0.0f},   // separated
      {{0.0f, 3.0f}, 0.0f},   // moved past each other
  };
  for (const Case& c : cases) {
    engine.Reset();
    const int a = AddBody(Point2D(0.0f, 10.0f));
    const int b = AddBody(Point2D(0.0f, 0.0f));
    Contact* const contact = engine.AddContact(
        a, b, ENGINE_NEW Contact(Point2D(0.0f, 5.0f), Vector2D(0.0f, 1.0f), Point2D(0.0f, 11.0f), Point2D(), 0.0f,
                                 0.0f, 0.0f, 1));
    Physics2D::ConstraintSolver solver;
    solver.Resize(Contact::RowCount, 0);
    contact->SetRows(solver.GetRows(0));
    contact->BuildRows();
    Body(a).SetPosition(Point2D(c.moveA.x, 10.0f + c.moveA.y));
    EXPECT_NEAR(contact->CurrentPenetration(), c.penetration, 1e-5f) << c.moveA.x << ", " << c.moveA.y;
  }
}
