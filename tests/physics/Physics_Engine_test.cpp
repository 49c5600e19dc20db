#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

#include "PhysicsWorldFixture.h"
#include "Physics_ConstantForce.h"
#include "Physics_Contact.h"
#include "Physics_GravityForce.h"
#include "Physics_JointNail.h"

using Math::Point2D;
using Math::Vector2D;
using Physics2D::Contact;
using Physics2D::JointNail;
using Physics2D::MassProperties;
using Physics2D::PhysicsEngine;
using Physics2D::RigidBody;
using Physics2D::Settings;

namespace {

class EngineTest : public PhysicsTest::WorldFixture {
 protected:
  Contact* NewContact(const Point2D& at = Point2D()) {
    return ENGINE_NEW Contact(at, Vector2D(0.0f, 1.0f), Point2D(), Point2D(), 0.0f, 0.3f, 0.5f, 1);
  }

  // This step's contacts come from `make`, as the game's callback adds them.
  void OnContacts(std::function<void()> make) {
    makeContacts = std::move(make);
    engine.SetContactListUpdate([](PhysicsEngine*, void* data) { (*static_cast<std::function<void()>*>(data))(); });
    engine.SetContactListUpdateData(&makeContacts);
  }

  std::function<void()> makeContacts;
};

}  // namespace

// ---------------------------------------------------------------- settings

TEST_F(EngineTest, ConstructionPublishesTheStaticBodyAndDefaults) {
  EXPECT_EQ(Settings::StaticBody, engine.GetStaticBody());
  EXPECT_EQ(engine.GetStaticBody()->GetMassPropertiesRef().GetInverseMass(), 0.0f);
  EXPECT_EQ(engine.GetAccuracy(), 75u);
  EXPECT_EQ(engine.GetPlusInfinity(), FLT_MAX);
  EXPECT_EQ(engine.GetMinusInfinity(), -FLT_MAX);
  {
    Core::SmartPtr<PhysicsEngine> other = ENGINE_NEW PhysicsEngine();
    EXPECT_EQ(Settings::StaticBody, other->GetStaticBody());
    Settings::StaticBody = engine.GetStaticBody();
  }
  // An engine that goes withdraws only its own body, never another's.
  EXPECT_EQ(Settings::StaticBody, engine.GetStaticBody());
  {
    PhysicsEngine last;
  }
  EXPECT_EQ(Settings::StaticBody, nullptr);
}

TEST_F(EngineTest, SettersRefuseValuesThatWouldStopTheWorld) {
  engine.SetAccuracy(5);
  EXPECT_EQ(engine.GetAccuracy(), PhysicsEngine::MinimumAccuracy);
  engine.SetAccuracy(150);
  EXPECT_EQ(engine.GetAccuracy(), 150u);
  engine.SetAccuracy(UINT32_MAX);
  EXPECT_EQ(engine.GetAccuracy(), PhysicsEngine::MaximumAccuracy);

  engine.SetScale(0.0f);
  EXPECT_EQ(engine.GetScale(), 1.0f);
  engine.SetScale(15.0f);
  EXPECT_EQ(engine.GetScale(), 15.0f);

  for (const float step : {0.0f, -0.01f}) {
    engine.SetMaximumSimulationStep(step);
    EXPECT_EQ(engine.GetMaximumSimulationStep(), 0.02f) << step;
  }
  engine.SetMaximumSimulationStep(0.01f);
  EXPECT_EQ(engine.GetMaximumSimulationStep(), 0.01f);
}

TEST_F(EngineTest, StepIsTheDtCappedAtTheMaximum) {
  struct Case {
    float dt;
    float step;
    float inverse;
  };
  const Case cases[] = {{0.0f, 0.0f, 0.0f}, {0.01f, 0.01f, 100.0f}, {0.05f, 0.02f, 50.0f}};
  const int id = AddBody(Point2D(1.0f, 2.0f));
  Body(id).SetVelocity(Vector2D(10.0f, 0.0f));
  for (const Case& c : cases) {
    Body(id).SetPosition(Point2D(1.0f, 2.0f));
    engine.Update(c.dt);
    EXPECT_EQ(engine.GetSimulationStep(), c.step) << c.dt;
    EXPECT_EQ(engine.GetSimulationInverseStep(), c.inverse) << c.dt;
    EXPECT_FLOAT_EQ(Body(id).GetPosition().x, 1.0f + 10.0f * c.step) << c.dt;
  }
}

// ---------------------------------------------------------------- bodies

TEST_F(EngineTest, ReleasedIdsComeBackMostRecentFirst) {
  for (int k = 0; k < 3; ++k) AddBody(Point2D());
  ASSERT_TRUE(engine.RemoveRigidBody(2));
  ASSERT_TRUE(engine.RemoveRigidBody(3));
  EXPECT_EQ(AddBody(Point2D()), 3);
  EXPECT_EQ(AddBody(Point2D()), 2);
  EXPECT_EQ(AddBody(Point2D()), 4);
  EXPECT_EQ(engine.GetRigidBodyList().size(), 4u);
}

TEST_F(EngineTest, IdsThatNameNoBodyFindNothing) {
  AddBody(Point2D());
  AddBody(Point2D());
  engine.RemoveRigidBody(2);
  for (const int id : {0, -1, 2, 3, 1000}) {
    MassProperties mass;
    Vector2D vector;
    Point2D point;
    float value = 0.0f;
    int forceId = -7;
    EXPECT_EQ(engine.GetRigidBody(id), nullptr) << id;
    EXPECT_FALSE(engine.RemoveRigidBody(id)) << id;
    EXPECT_EQ(engine.CloneRigidBody(id, nullptr), 0) << id;
    EXPECT_FALSE(engine.SetMassProperties(id, mass));
    EXPECT_FALSE(engine.GetMassProperties(id, mass));
    EXPECT_FALSE(engine.SetRigidBodyPosition(id, point));
    EXPECT_FALSE(engine.SetRigidBodyOrientation(id, 1.0f));
    EXPECT_FALSE(engine.SetRigidBodyVelocity(id, vector));
    EXPECT_FALSE(engine.GetRigidBodyVelocity(id, vector));
    EXPECT_FALSE(engine.SetRigidBodyAngularVelocity(id, 1.0f));
    EXPECT_FALSE(engine.GetRigidBodyAngularVelocity(id, value));
    EXPECT_FALSE(engine.GetRigidBodyCenterOfMass(id, point));
    Core::SmartPtr<Physics2D::Force> force = ENGINE_NEW Physics2D::ConstantForce(Vector2D(1.0f, 0.0f), 0.0f);
    EXPECT_FALSE(engine.AddRigidBodyForce(id, force, &forceId));
    EXPECT_EQ(forceId, -7);
    EXPECT_FALSE(engine.RemoveRigidBodyForce(id, 0));
    EXPECT_FALSE(engine.RemoveAllRigidBodyForces(id));
  }
  EXPECT_EQ(engine.AddRigidBody(nullptr), 0);
}

TEST_F(EngineTest, ByIdVelocitiesSpeakCallerUnits) {
  engine.SetScale(15.0f);
  const int id = AddBody(Point2D());
  ASSERT_TRUE(engine.SetRigidBodyVelocity(id, Vector2D(2.0f, -3.0f)));
  Vector2D velocity;
  ASSERT_TRUE(engine.GetRigidBodyVelocity(id, velocity));
  EXPECT_EQ(velocity, Vector2D(2.0f, -3.0f));
  EXPECT_EQ(Body(id).GetVelocity(), Vector2D(30.0f, -45.0f));
  ASSERT_TRUE(engine.SetRigidBodyAngularVelocity(id, 90.0f));
  float spin = 0.0f;
  ASSERT_TRUE(engine.GetRigidBodyAngularVelocity(id, spin));
  EXPECT_FLOAT_EQ(spin, 90.0f);
}

TEST_F(EngineTest, ByIdPoseAndMassAndForcesReachTheBody) {
  const int id = AddBody(Point2D());
  ASSERT_TRUE(engine.SetRigidBodyPosition(id, Point2D(3.0f, 4.0f)));
  ASSERT_TRUE(engine.SetRigidBodyOrientation(id, 90.0f));
  Point2D center;
  ASSERT_TRUE(engine.GetRigidBodyCenterOfMass(id, center));
  EXPECT_EQ(center, Point2D(3.0f, 4.0f));
  EXPECT_FLOAT_EQ(Body(id).GetOrientation(), 90.0f);

  // Mass data travel as given: stored inverses that disagree with the mass stay.
  Core::MemoryFile reader = PhysicsTest::ReaderOf(
      PhysicsTest::Bytes().F32(2.0f).F32(7.0f).F32(4.0f).F32(9.0f).F32(0.0f).F32(0.0f).bytes);
  MassProperties odd;
  odd.Load(reader);
  ASSERT_TRUE(engine.SetMassProperties(id, odd));
  MassProperties out;
  ASSERT_TRUE(engine.GetMassProperties(id, out));
  EXPECT_EQ(out.GetMass(), 2.0f);
  EXPECT_EQ(out.GetInverseMass(), 7.0f);
  EXPECT_EQ(out.GetInverseInertia(), 9.0f);

  int first = -1;
  int second = -1;
  ASSERT_TRUE(engine.AddRigidBodyForce(id, ENGINE_NEW Physics2D::ConstantForce(Vector2D(1.0f, 0.0f), 0.0f), &first));
  ASSERT_TRUE(engine.AddRigidBodyForce(id, ENGINE_NEW Physics2D::ConstantForce(Vector2D(0.0f, 1.0f), 0.0f), &second));
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
  EXPECT_TRUE(engine.RemoveRigidBodyForce(id, first));
  EXPECT_FALSE(engine.RemoveRigidBodyForce(id, first));
  EXPECT_TRUE(engine.RemoveAllRigidBodyForces(id));
  EXPECT_EQ(Body(id).GetForces().GetForce(second), nullptr);
}

TEST_F(EngineTest, CloneIsAddedWithItsOwnCallbackData) {
  int data = 0;
  const int id = AddBody(Point2D(2.0f, 3.0f));
  Body(id).SetVelocity(Vector2D(1.0f, 0.0f));
  const int copy = engine.CloneRigidBody(id, &data);
  ASSERT_EQ(copy, 2);
  EXPECT_EQ(Body(copy).GetPosition(), Point2D(2.0f, 3.0f));
  EXPECT_EQ(Body(copy).GetVelocity(), Vector2D(1.0f, 0.0f));
  EXPECT_EQ(Body(copy).GetCallbackData(), &data);
  EXPECT_NE(&Body(copy), &Body(id));
}

TEST_F(EngineTest, AddingABodyRefreshesItsTransformAndReportsIt) {
  int updates = 0;
  auto* body = ENGINE_NEW RigidBody(MassProperties(1.0f, 1.0f, Point2D()), 0,
                                    [](RigidBody*, void* data) { ++*static_cast<int*>(data); }, nullptr, &updates);
  const int id = engine.AddRigidBody(body);
  EXPECT_EQ(updates, 1);
  EXPECT_EQ(engine.GetRigidBody(id), body);
}

// ---------------------------------------------------------------- joints and contacts

TEST_F(EngineTest, MissingSidesOfJointsAndContactsAreTheStaticBody) {
  for (int k = 0; k < 7; ++k) AddBody(Point2D(1.0f, 1.0f));
  Core::SmartPtr<Contact> contact = NewContact();
  Contact* const added = engine.AddContact(0, 7, ENGINE_NEW Contact(Point2D(), Vector2D(0.0f, 1.0f),
                                                                     Point2D(9.0f, 9.0f), Point2D(1.0f, 1.0f), 0.0f,
                                                                     0.3f, 0.5f, 0));
  ASSERT_NE(added, nullptr);
  EXPECT_EQ(added->GetBody1(), engine.GetStaticBody());
  EXPECT_EQ(added->GetBody2(), &Body(7));
  EXPECT_EQ(added->GetPosition1(), Point2D());
  EXPECT_EQ(added->GetPosition2(), Point2D(1.0f, 1.0f));

  EXPECT_EQ(engine.AddContact(0, 0, contact), nullptr);
  EXPECT_EQ(engine.AddContact(99, 0, contact), nullptr);
  Core::SmartPtr<JointNail> nail = ENGINE_NEW JointNail(Point2D(), 0.5f);
  EXPECT_EQ(engine.AddJoint(0, 42, nail), nullptr);
  EXPECT_EQ(engine.AddJoint(1, 2, nullptr), nullptr);
  EXPECT_EQ(engine.GetContacts().size(), 1u);
  EXPECT_TRUE(engine.GetJoints().empty());

  ASSERT_EQ(engine.AddJoint(3, 99, nail), nail);
  EXPECT_EQ(nail->GetBody2(), engine.GetStaticBody());
}

TEST_F(EngineTest, RemovingJointsTakesTheFirstEntryAndContactsEveryEntry) {
  const int id = AddBody(Point2D());
  Core::SmartPtr<JointNail> nail = ENGINE_NEW JointNail(Point2D(), 0.5f);
  engine.AddJoint(id, 0, nail);
  engine.AddJoint(id, 0, nail);
  engine.RemoveJoint(nail);
  EXPECT_EQ(engine.GetJoints().size(), 1u);

  Core::SmartPtr<Contact> contact = NewContact();
  engine.AddContact(id, 0, contact);
  engine.AddContact(id, 0, contact);
  engine.AddContact(id, 0, NewContact());
  engine.RemoveContact(contact);
  ASSERT_EQ(engine.GetContacts().size(), 1u);
  EXPECT_NE(engine.GetContacts()[0], contact);
}

TEST_F(EngineTest, RemovingABodyMovesItsJointsToTheWorldAndDropsItsContacts) {
  const int a = AddBody(Point2D(0.0f, 0.0f));
  const int b = AddBody(Point2D(4.0f, 0.0f));
  auto* nail = static_cast<JointNail*>(engine.AddJoint(a, b, ENGINE_NEW JointNail(Point2D(2.0f, 0.0f), 0.5f)));
  engine.AddContact(a, b, NewContact());
  engine.AddContact(b, 0, NewContact());
  Body(a).SetPosition(Point2D(1.0f, 0.0f));
  Body(b).SetPosition(Point2D(5.0f, 0.0f));

  ASSERT_TRUE(engine.RemoveRigidBody(a));
  EXPECT_EQ(nail->GetBody1(), engine.GetStaticBody());
  // Initialised again: the world now holds b where it stands.
  EXPECT_EQ(nail->GetLocalAnchor1(), Point2D(2.0f, 0.0f));
  EXPECT_EQ(nail->GetLocalAnchor2(), Point2D(-3.0f, 0.0f));
  ASSERT_EQ(engine.GetContacts().size(), 1u);
  EXPECT_EQ(engine.GetContacts()[0]->GetBody1(), &Body(b));
}

// ---------------------------------------------------------------- keeping contacts

TEST_F(EngineTest, OldContactsStayWhileANewOneSharesAMovingBody) {
  // Bodies 1, 2 and 3; 0 is the world.
  struct Case {
    int oldFirst, oldSecond;
    int newFirst, newSecond;
    bool kept;
  };
  const Case cases[] = {
      {1, 2, 1, 3, true},   // same first body
      {2, 1, 3, 1, true},   // same second body
      {1, 2, 2, 1, false},  // same pair the other way round
      {1, 0, 2, 0, false},  // only the world in common
      {0, 1, 0, 2, false},  //
      {1, 0, 1, 0, true},   //
  };
  for (const Case& c : cases) {
    engine.Reset();
    for (int k = 0; k < 3; ++k) AddBody(Point2D());
    const Case* current = &c;
    bool second = false;
    OnContacts([&] {
      if (second) {
        engine.AddContact(current->newFirst, current->newSecond, NewContact());
      } else {
        engine.AddContact(current->oldFirst, current->oldSecond, NewContact());
      }
    });
    engine.PostCollisionUpdate(StepSeconds);
    const Core::SmartPtr<Contact> old = engine.GetContacts().at(0);
    second = true;
    engine.PostCollisionUpdate(StepSeconds);
    const auto& contacts = engine.GetContacts();
    const bool kept = contacts.size() == 2 && contacts[1] == old;
    EXPECT_EQ(kept, c.kept) << c.oldFirst << c.oldSecond << " then " << c.newFirst << c.newSecond;
    EXPECT_EQ(contacts.size(), c.kept ? 2u : 1u);
  }
}

TEST_F(EngineTest, KeptContactsAreLimitedPerNewContactAndInAll) {
  struct Case {
    int oldContacts;
    int newContacts;
    std::size_t kept;
  };
  const Case cases[] = {{30, 1, 25}, {600, 21, 500}, {10, 3, 10}};
  for (const Case& c : cases) {
    engine.Reset();
    const int a = AddBody(Point2D());
    int count = c.oldContacts;
    OnContacts([&] {
      for (int k = 0; k < count; ++k) engine.AddContact(a, 0, NewContact());
    });
    engine.PostCollisionUpdate(StepSeconds);
    count = c.newContacts;
    engine.PostCollisionUpdate(StepSeconds);
    EXPECT_EQ(engine.GetContacts().size(), static_cast<std::size_t>(c.newContacts) + c.kept) << c.oldContacts;
  }
}

// Old contacts are found by body, not by reading the whole list for each new
// contact; which are kept and their order must be the list-order rule's: for
// each new contact in turn, the old ones not yet kept that share its first
// moving body as first or its second as second, up to 25 each and until 500
// are kept in all.
TEST_F(EngineTest, KeptContactsFollowTheListOrderRuleInAMixedPile) {
  struct Pair {
    int first, second;
  };
  std::uint32_t state = 12345;
  const auto draw = [&state](int bodies) {
    state = state * 214013u + 2531011u;
    return static_cast<int>((state >> 16) % static_cast<std::uint32_t>(bodies + 1));  // 0: the world
  };
  for (const int bodies : {3, 40}) {
    engine.Reset();
    for (int k = 0; k < bodies; ++k) AddBody(Point2D());
    std::vector<Pair> oldPairs(bodies == 3 ? 120 : 700);
    std::vector<Pair> newPairs(bodies == 3 ? 8 : 300);
    // The world against itself is no contact.
    const auto pairUp = [&] {
      const int first = draw(bodies);
      const int second = draw(bodies);
      return Pair{first, first == 0 && second == 0 ? 1 : second};
    };
    for (Pair& pair : oldPairs) pair = pairUp();
    for (Pair& pair : newPairs) pair = pairUp();
    const std::vector<Pair>* adding = &oldPairs;
    OnContacts([&] {
      for (const Pair& pair : *adding) engine.AddContact(pair.first, pair.second, NewContact());
    });
    engine.PostCollisionUpdate(StepSeconds);
    const std::vector<Core::SmartPtr<Contact>> old = engine.GetContacts();
    // The rule, on body ids (a world side matches nothing).
    std::vector<int> expected;
    std::vector<bool> taken(oldPairs.size(), false);
    for (std::size_t n = 0; n < newPairs.size() && expected.size() < 500; ++n) {
      std::size_t kept = 0;
      for (std::size_t o = 0; o < oldPairs.size() && kept < 25; ++o) {
        const bool first = newPairs[n].first != 0 && oldPairs[o].first == newPairs[n].first;
        const bool second = newPairs[n].second != 0 && oldPairs[o].second == newPairs[n].second;
        if (taken[o] || !(first || second)) continue;
        taken[o] = true;
        expected.push_back(static_cast<int>(o));
        ++kept;
      }
    }
    adding = &newPairs;
    engine.PostCollisionUpdate(StepSeconds);
    const auto& contacts = engine.GetContacts();
    ASSERT_EQ(contacts.size(), newPairs.size() + expected.size()) << bodies;
    for (std::size_t k = 0; k < expected.size(); ++k) {
      EXPECT_EQ(contacts[newPairs.size() + k], old[static_cast<std::size_t>(expected[k])]) << bodies << " " << k;
    }
  }
}

// ---------------------------------------------------------------- stepping

TEST_F(EngineTest, NailPendulumKeepsItsLengthAndSurvivesItsBody) {
  engine.SetScale(15.0f);
  engine.SetAccuracy(150);
  const int bob = AddBody(Point2D(100.0f, 0.0f), 1.0f, 200.0f);
  Body(bob).AddForce(ENGINE_NEW Physics2D::GravityForce(Vector2D(0.0f, -1.0f), 25.8f));
  auto* nail = static_cast<JointNail*>(engine.AddJoint(0, bob, ENGINE_NEW JointNail(Point2D(), 0.5f)));
  ASSERT_NE(nail, nullptr);
  float worst = 0.0f;
  float lowest = 0.0f;
  for (int step = 0; step < 600; ++step) {
    RunStep();
    const Point2D anchor = Body(bob).GetMatrix() * nail->GetLocalAnchor2();
    worst = std::max(worst, anchor.DistanceTo(Point2D()));
    lowest = std::min(lowest, Body(bob).GetPosition().y);
  }
  RecordProperty("PendulumAnchorDrift", std::to_string(worst));
  EXPECT_LT(worst, 0.5f);
  // It really swung: down through the bottom of the arc.
  EXPECT_LT(lowest, -90.0f);

  Core::SmartPtr<RigidBody> held = &Body(bob);
  ASSERT_TRUE(engine.RemoveRigidBody(bob));
  EXPECT_EQ(nail->GetBody2(), engine.GetStaticBody());
  EXPECT_EQ(engine.GetJoints().size(), 1u);
  RunStep();
}

TEST_F(EngineTest, PositionPassCorrectsOnlyWhatAContactReaches) {
  // e - a - b nailed in a chain, b touching the world; c - d nailed apart.
  // The e - a joint comes first, so it is found only by scanning again once
  // a has joined.
  const int a = AddBody(Point2D(0.0f, 10.0f));
  const int b = AddBody(Point2D(0.0f, 5.0f));
  const int c = AddBody(Point2D(20.0f, 10.0f));
  const int d = AddBody(Point2D(20.0f, 5.0f));
  const int e = AddBody(Point2D(0.0f, 15.0f));
  engine.AddJoint(e, a, ENGINE_NEW JointNail(Point2D(0.0f, 12.5f), 0.5f));
  engine.AddJoint(c, d, ENGINE_NEW JointNail(Point2D(20.0f, 7.5f), 0.5f));
  engine.AddJoint(a, b, ENGINE_NEW JointNail(Point2D(0.0f, 7.5f), 0.5f));
  OnContacts([&] {
    engine.AddContact(b, 0, ENGINE_NEW Contact(Point2D(0.0f, 4.0f), Vector2D(0.0f, 1.0f), Body(b).GetPosition(),
                                               Point2D(), 1.0f, 0.3f, 0.5f, 0));
  });
  engine.PostCollisionUpdate(StepSeconds);
  std::vector<RigidBody*> solved;
  for (const auto& body : engine.GetSolveBodies()) solved.push_back(body);
  const std::vector<RigidBody*> expected = {&Body(b), engine.GetStaticBody(), &Body(a), &Body(e)};
  EXPECT_EQ(solved, expected);
  // The chain moved up together, the other pair stayed.
  EXPECT_NEAR(Body(b).GetPosition().y, 6.0f, 1e-3f);
  EXPECT_NEAR(Body(a).GetPosition().y, 11.0f, 1e-3f);
  EXPECT_NEAR(Body(e).GetPosition().y, 16.0f, 1e-3f);
  EXPECT_EQ(Body(c).GetPosition().y, 10.0f);
  for (const auto& body : engine.GetRigidBodyList()) EXPECT_EQ(body->GetConstraintAcceleration(), nullptr);
}

TEST_F(EngineTest, ContactsOfTheLastCollisionActInTheNextVelocityPass) {
  const int id = AddBody(Point2D());
  Body(id).AddForce(ENGINE_NEW Physics2D::GravityForce(Vector2D(0.0f, -1.0f), 10.0f));
  OnContacts([&] { engine.AddContact(id, 0, NewContact(Body(id).GetPosition())); });
  engine.PostCollisionUpdate(StepSeconds);
  engine.Update(StepSeconds);
  EXPECT_NEAR(Body(id).GetVelocity().y, 0.0f, 1e-5f);
  engine.SetContactListUpdate(nullptr);
  engine.PostCollisionUpdate(StepSeconds);
  EXPECT_TRUE(engine.GetContacts().empty());
  engine.Update(StepSeconds);
  EXPECT_LT(Body(id).GetVelocity().y, -0.1f);
}

TEST_F(EngineTest, ResetEmptiesTheWorldButKeepsItsSettings) {
  const int id = AddBody(Point2D());
  AddBody(Point2D());
  engine.RemoveRigidBody(id);
  engine.AddJoint(2, 0, ENGINE_NEW JointNail(Point2D(), 0.5f));
  engine.AddContact(2, 0, NewContact());
  engine.Update(StepSeconds);
  engine.SetAccuracy(150);
  OnContacts([] {});
  RigidBody* const world = engine.GetStaticBody();
  Core::SmartPtr<RigidBody> body = &Body(2);
  const std::int32_t held = body->GetReferenceCount();

  engine.Reset();
  EXPECT_TRUE(engine.GetRigidBodyList().empty());
  EXPECT_TRUE(engine.GetJoints().empty());
  EXPECT_TRUE(engine.GetContacts().empty());
  EXPECT_TRUE(engine.GetSolveBodies().empty());
  EXPECT_EQ(AddBody(Point2D()), 1);
  EXPECT_EQ(engine.GetStaticBody(), world);
  EXPECT_EQ(engine.GetAccuracy(), 150u);
  EXPECT_NE(engine.GetContactListUpdate(), nullptr);
  // Nothing of the engine holds the old body any more, the solver included.
  EXPECT_EQ(body->GetReferenceCount(), 1);
  EXPECT_GT(held, 1);
}
