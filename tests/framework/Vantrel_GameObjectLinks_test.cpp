// The by-id operations a game object runs on its rigid body and collision
// object, on engines of the test's own.
#include <gtest/gtest.h>

#include <vector>

#include "FrameworkTestWorld.h"
#include "Physics_GravityForce.h"
#include "Physics_RigidBody.h"
#include "Vantrel_GameObject.h"

using namespace Vantrel;
using FrameworkTest::World;

namespace {

using Handle = Core::SmartPtr<GameObject>;

// The two helpers check the calls they make, so a test that uses them can go straight to the value
// it is about.
class GameObjectLinksTest : public World {
 protected:
  Handle WithBody(Math::Vector2D velocity = {}) {
    Handle object(ENGINE_NEW GameObject());
    EXPECT_TRUE(GiveBody(*object));
    EXPECT_TRUE(object->SetVelocity(velocity));
    return object;
  }
  Math::Vector2D Velocity(const GameObject& object) const {
    // The start value is one that no test here expects, so a GetVelocity that answers true without
    // writing its result fails the comparison.
    Math::Vector2D v(-1.0f, -1.0f);
    EXPECT_TRUE(object.GetVelocity(&v));
    return v;
  }
};

TEST_F(GameObjectLinksTest, SetSpeedKeepsTheDirectionAndScalesATinyVelocityAsItIs) {
  struct Case {
    const char* name;
    Math::Vector2D before;
    float speed;
    Math::Vector2D after;
  };
  // A speed multiplies the unit direction: (0, -2) has direction (0, -1), and times -3 that is (0,
  // 3), so a negative speed turns the motion round. (0.0001, 0) is too short to be normalized and
  // is multiplied as it stands, 0.0001 * 5 = 0.0005, where a normalized one would give 5. At rest
  // there is no direction, and the result has to be zero and not the NaN of a division by a zero
  // length.
  const Case cases[] = {
      {"unit direction", {3.0f, 4.0f}, 5.0f, {3.0f, 4.0f}},
      {"reversed", {0.0f, -2.0f}, -3.0f, {0.0f, 3.0f}},
      {"below the tolerance", {0.0001f, 0.0f}, 5.0f, {0.0005f, 0.0f}},
      {"at rest", {0.0f, 0.0f}, 5.0f, {0.0f, 0.0f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Handle object = WithBody(c.before);
    EXPECT_TRUE(object->SetSpeed(c.speed));
    EXPECT_FLOAT_EQ(Velocity(*object).x, c.after.x);
    EXPECT_FLOAT_EQ(Velocity(*object).y, c.after.y);
  }
}

TEST_F(GameObjectLinksTest, VelocityDirectionKeepsTheSpeed) {
  const Handle object = WithBody({3.0f, 4.0f});
  // The argument gives a direction alone and its length of 2 is dropped: (3, 4) has speed 5, and
  // (0, 1) * 5 = (0, 5).
  EXPECT_TRUE(object->SetVelocityDirection({0.0f, 2.0f}));
  EXPECT_EQ(Velocity(*object), Math::Vector2D(0.0f, 5.0f));
  Math::Vector2D direction;
  EXPECT_TRUE(object->GetVelocityDirection(&direction));
  EXPECT_EQ(direction, Math::Vector2D(0.0f, 1.0f));
  EXPECT_FLOAT_EQ(object->GetSpeed(), 5.0f);
}

TEST_F(GameObjectLinksTest, VelocitiesByIdGoThroughThePhysicsScale) {
  // The scale has to be set before the body gets its velocity, as the setter multiplies by it: 2 *
  // 15 = 30 and -1 * 15 = -15 on the body. The getter divides again, so callers of the object see
  // their own units.
  Physics2D::Settings::Scale = 15.0f;
  const Handle object = WithBody({2.0f, -1.0f});
  EXPECT_EQ(Body(object->GetPhysicsId())->GetVelocity(), Math::Vector2D(30.0f, -15.0f));
  EXPECT_EQ(Velocity(*object), Math::Vector2D(2.0f, -1.0f));
  EXPECT_TRUE(object->SetAngularVelocity(90.0f));
  EXPECT_FLOAT_EQ(object->GetAngularVelocity(), 90.0f);
}

TEST_F(GameObjectLinksTest, WithoutABodyEveryOperationAnswersNoAndChangesNothing) {
  const Handle object(ENGINE_NEW GameObject());
  // The results start at 7, so that a getter that answers no but writes anyway is caught by the
  // comparisons at the end.
  Math::Vector2D v(7.0f, 7.0f);
  float w = 7.0f;
  Math::Point2D com(7.0f, 7.0f);
  Physics2D::MassProperties mass(2.0f, 3.0f, Math::Point2D(1.0f, 1.0f));
  const Core::SmartPtr<Physics2D::GravityForce> gravity(ENGINE_NEW Physics2D::GravityForce({0.0f, -1.0f}, 9.8f));
  EXPECT_FALSE(object->SetVelocity({1.0f, 0.0f}));
  EXPECT_FALSE(object->GetVelocity(&v));
  EXPECT_FALSE(object->SetAngularVelocity(1.0f));
  EXPECT_FALSE(object->GetAngularVelocity(&w));
  EXPECT_FALSE(object->SetSpeed(3.0f));
  EXPECT_FALSE(object->SetVelocityDirection({1.0f, 0.0f}));
  EXPECT_FALSE(object->GetVelocityDirection(&v));
  EXPECT_FALSE(object->GetCenterOfMass(com));
  EXPECT_FALSE(object->SetMassProperties(mass));
  EXPECT_FALSE(object->GetMassProperties(mass));
  EXPECT_FALSE(object->AddForce(gravity.Get()));
  EXPECT_FALSE(object->RemoveForce(0.0));
  EXPECT_FALSE(object->RemoveAllForces());
  EXPECT_FALSE(object->RemovePhysicalProperties());
  EXPECT_EQ(v, Math::Vector2D(7.0f, 7.0f));
  EXPECT_EQ(w, 7.0f);
  EXPECT_EQ(com, Math::Point2D(7.0f, 7.0f));
  EXPECT_EQ(mass.GetCenterOfMass(), Math::Point2D(0.0f, 0.0f));
  // The forms that return the value cannot say no, so 0 stands for a missing body as well as for
  // one at rest.
  EXPECT_EQ(object->GetSpeed(), 0.0f);
  EXPECT_EQ(object->GetAngularVelocity(), 0.0f);
}

TEST_F(GameObjectLinksTest, RemovingTheBodyAnswersTrueOnceAndFreesItsId) {
  const Handle object = WithBody();
  // The id is kept because the object drops its own, 0 meaning no body. The engine gives the freed
  // id to the next body, so an id held past the removal can come to name a different body.
  const int id = object->GetPhysicsId();
  EXPECT_TRUE(object->RemovePhysicalProperties());
  EXPECT_EQ(object->GetPhysicsId(), 0);
  EXPECT_EQ(Body(id), nullptr);
  EXPECT_FALSE(object->RemovePhysicalProperties());
  EXPECT_TRUE(GiveBody(*object));
  EXPECT_EQ(object->GetPhysicsId(), id);
}

TEST_F(GameObjectLinksTest, ForcesAndMassPropertiesReachTheBody) {
  const Handle object = WithBody();
  Physics2D::RigidBody* body = Body(object->GetPhysicsId());
  const Core::SmartPtr<Physics2D::GravityForce> gravity(ENGINE_NEW Physics2D::GravityForce({0.0f, -1.0f}, 9.8f));
  EXPECT_TRUE(object->AddForce(gravity.Get()));
  EXPECT_TRUE(object->AddForce(gravity->Clone()));
  ASSERT_NE(body->GetForces().GetForce(1), nullptr);
  // The index comes as a double. 1e300 fits no integer type and converting it would be undefined,
  // so it has to be refused before the truncation; 2.0 converts but is one past the last force.
  EXPECT_FALSE(object->RemoveForce(1e300));
  EXPECT_FALSE(object->RemoveForce(2.0));
  EXPECT_TRUE(object->RemoveForce(1.75));  // truncated to 1
  EXPECT_EQ(body->GetForces().GetForce(1), nullptr);
  EXPECT_NE(body->GetForces().GetForce(0), nullptr);
  EXPECT_TRUE(object->RemoveAllForces());
  EXPECT_EQ(body->GetForces().GetForce(0), nullptr);

  Physics2D::MassProperties mass(4.0f, 8.0f, Math::Point2D(0.0f, 0.0f));
  EXPECT_TRUE(object->SetMassProperties(mass));
  Physics2D::MassProperties read;
  EXPECT_TRUE(object->GetMassProperties(read));
  EXPECT_EQ(read.GetMass(), 4.0f);
  EXPECT_EQ(read.GetInertia(), 8.0f);
  // The centre of mass was given relative to the body, as (0, 0), and is read back in world
  // coordinates, so it follows the object to (3, 2).
  object->SetPosition(3.0f, 2.0f);
  Math::Point2D com;
  EXPECT_TRUE(object->GetCenterOfMass(com));
  EXPECT_EQ(com, Math::Point2D(3.0f, 2.0f));
}

TEST_F(GameObjectLinksTest, RestoredCallbacksLetBodiesMoveTheirObjectsAgain) {
  const Handle a = WithBody({60.0f, 0.0f});
  const Handle b = WithBody({0.0f, 60.0f});
  for (const auto& body : physics->GetRigidBodyList()) {
    body->SetUpdateCallback(nullptr);
    body->SetPostCollisionCallback(nullptr);
  }
  physics->Update(1.0f / 60.0f);
  EXPECT_EQ(a->GetPosition(), Math::Point2D(0.0f, 0.0f));
  // A copy, so the null entry is added for the restoring call and not to the engine's own list.
  // The call has to step over it and still reach the bodies.
  std::vector<Core::SmartPtr<Physics2D::RigidBody>> list = physics->GetRigidBodyList();
  list.emplace_back(nullptr);
  GameObject::RestoreRigidBodyCallbacks(list);
  physics->Update(1.0f / 60.0f);
  EXPECT_GT(a->GetPositionX(), 0.0f);
  EXPECT_GT(b->GetPositionY(), 0.0f);
  // The object takes over the body's whole position and not just the last step's movement, so it
  // also catches up on the step it missed.
  EXPECT_EQ(a->GetPosition(), Body(a->GetPhysicsId())->GetPosition());
}

TEST_F(GameObjectLinksTest, PoseCallbacksWithoutAnObjectDoNothing) {
  const Handle object = WithBody();
  Physics2D::RigidBody* body = Body(object->GetPhysicsId());
  GameObject::OnRigidBodyIntegrated(body, nullptr);
  GameObject::OnRigidBodyCorrected(body, nullptr);
  GameObject::OnRigidBodyIntegrated(nullptr, object.Get());
  EXPECT_EQ(object->GetPosition(), Math::Point2D(0.0f, 0.0f));
}

TEST_F(GameObjectLinksTest, RemovingTheCollisionLeavesNoResultsBehind) {
  const Handle object(ENGINE_NEW GameObject());
  const Collision2D::CollisionId id = GiveBox(*object);
  ASSERT_NE(id, 0u);
  // The results exist as soon as there is a collision object, before anything has collided, so
  // null means no collision object rather than no hits.
  EXPECT_FALSE(object->GetCollisionResults().IsNull());
  object->RemoveCollision();
  EXPECT_EQ(object->GetCollisionId(), 0u);
  EXPECT_EQ(Dynamic(id), nullptr);
  EXPECT_TRUE(object->GetCollisionResults().IsNull());
  EXPECT_FALSE(object->ObjectInCollision());
}

}  // namespace
