#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "Core_File.h"
#include "Physics_ConstantForce.h"
#include "Physics_DragForce.h"
#include "Physics_Forces.h"
#include "Physics_GravityForce.h"
#include "Physics_RigidBody.h"
#include "PhysicsTestSupport.h"

using Math::Point2D;
using Math::Vector2D;
using Physics2D::ConstantForce;
using Physics2D::DragForce;
using Physics2D::Force;
using Physics2D::Forces;
using Physics2D::GravityForce;
using Physics2D::MassProperties;
using Physics2D::RigidBody;
using PhysicsTest::Bytes;
using PhysicsTest::BytesOf;
using PhysicsTest::ReaderOf;

namespace {

class ForcesTest : public PhysicsTest::Fixture {
 protected:
  Core::SmartPtr<RigidBody> MakeBody(float mass) {
    return ENGINE_NEW RigidBody(MassProperties(mass, mass, Point2D()), RigidBody::EulerSolver, nullptr, nullptr,
                                nullptr);
  }

  // A force whose evaluation is simply its vector, for counting contributions.
  static Core::SmartPtr<Force> Push(float x, float timeToLive = 0.0f) {
    return ENGINE_NEW ConstantForce(Vector2D(x, 0.0f), timeToLive);
  }

  Forces forces{nullptr};
};

}  // namespace

TEST_F(ForcesTest, FreedIdsComeBackMostRecentFirst) {
  for (int expected = 0; expected < 4; ++expected) EXPECT_EQ(forces.AddForce(Push(1.0f)), expected);
  EXPECT_TRUE(forces.RemoveForce(1));
  EXPECT_TRUE(forces.RemoveForce(3));
  EXPECT_EQ(forces.GetForce(1), nullptr);
  EXPECT_EQ(forces.AddForce(Push(1.0f)), 3);
  EXPECT_EQ(forces.AddForce(Push(1.0f)), 1);
  EXPECT_EQ(forces.AddForce(Push(1.0f)), 4);
}

TEST_F(ForcesTest, RemoveAllLeavesTheHighestIdOnTop) {
  for (int i = 0; i < 3; ++i) forces.AddForce(Push(1.0f));
  EXPECT_TRUE(forces.RemoveAllForces());
  for (const int expected : {2, 1, 0, 3}) EXPECT_EQ(forces.AddForce(Push(1.0f)), expected);
}

TEST_F(ForcesTest, RemovingAnIdThatNamesNoForceFails) {
  forces.AddForce(Push(1.0f));
  forces.AddForce(Push(1.0f));
  forces.RemoveForce(1);
  for (const int id : {-1, 1, 2, 1000}) {
    SCOPED_TRACE(id);
    EXPECT_FALSE(forces.RemoveForce(id));
  }
  EXPECT_EQ(forces.AddForce(nullptr), -1);
}

TEST_F(ForcesTest, ForceCountsInTheUpdateInWhichItExpires) {
  const int id = forces.AddForce(Push(2.0f, 1.0f));
  float total = 0.0f;
  for (int update = 1; update <= 4; ++update) {
    SCOPED_TRACE(update);
    EXPECT_NE(forces.GetForce(id), nullptr);
    Vector2D sum;
    float torque = 0.0f;
    forces.UpdateForces(0.25f, sum, torque);
    total += sum.x;
  }
  EXPECT_EQ(total, 8.0f);
  EXPECT_EQ(forces.GetForce(id), nullptr);
}

TEST_F(ForcesTest, NonPositiveTimeToLiveNeverExpires) {
  for (const float timeToLive : {0.0f, -1.0f}) {
    SCOPED_TRACE(timeToLive);
    Forces container(nullptr);
    const int id = container.AddForce(Push(1.0f, timeToLive));
    Vector2D sum;
    float torque = 0.0f;
    for (int i = 0; i < 100; ++i) container.UpdateForces(1.0f, sum, torque);
    EXPECT_EQ(sum.x, 100.0f);
    EXPECT_NE(container.GetForce(id), nullptr);
  }
}

TEST_F(ForcesTest, BodyTurnsANegativeTimeToLiveIntoUnlimited) {
  auto body = MakeBody(1.0f);
  auto force = Push(1.0f, -5.0f);
  body->AddForce(force);
  EXPECT_EQ(force->GetTimeToLive(), 0.0f);
  EXPECT_EQ(force->GetBody(), body.Get());
}

TEST_F(ForcesTest, DroppedForceForgetsItsBody) {
  auto force = Push(1.0f);
  {
    auto body = MakeBody(1.0f);
    const int id = body->AddForce(force);
    body->RemoveForce(id);
    EXPECT_EQ(force->GetBody(), nullptr);
    body->AddForce(force);
  }
  // The body is gone; an update of the force on its own must not reach it.
  EXPECT_EQ(force->GetBody(), nullptr);
  EXPECT_TRUE(force->Update(0.1f));
}

TEST_F(ForcesTest, ConstantForceModes) {
  // A body at (3, 4) with the push applied one unit right of it: lever (1, 0).
  auto body = MakeBody(1.0f);
  body->SetPosition(Point2D(3.0f, 4.0f));
  struct Case {
    std::int32_t mode;
    Vector2D force;
    float torque;
  };
  const Vector2D push(2.0f, 5.0f);
  const Case cases[] = {{0, push, 0.0f}, {1, Vector2D(), 2.0f}, {2, push, 5.0f}, {9, Vector2D(7, 7), 7.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    Core::SmartPtr<ConstantForce> force(ENGINE_NEW ConstantForce(push, 0.0f));
    force->SetPosition(Point2D(4.0f, 4.0f));
    force->SetMode(c.mode);
    force->SetBody(body);
    // An unknown mode leaves whatever was evaluated before.
    force->SetEvaluatedForce(Vector2D(7.0f, 7.0f));
    force->SetEvaluatedTorque(7.0f);
    force->Update(0.1f);
    EXPECT_EQ(force->GetEvaluatedForce(), c.force);
    EXPECT_EQ(force->GetEvaluatedTorque(), c.torque);
  }
}

TEST_F(ForcesTest, ApplicationPointTurnsWithTheBody) {
  auto body = MakeBody(1.0f);
  body->SetPosition(Point2D(5.0f, 5.0f));
  Core::SmartPtr<ConstantForce> force(ENGINE_NEW ConstantForce(Vector2D(1.0f, 0.0f), 0.0f));
  force->SetMode(ConstantForce::ForceAtPointMode);
  force->SetPosition(Point2D(6.0f, 5.0f));
  body->AddForce(force);
  body->SetOrientation(90.0f);
  force->Update(0.1f);
  EXPECT_NEAR(force->GetPosition().x, 5.0f, 1e-5f);
  EXPECT_NEAR(force->GetPosition().y, 6.0f, 1e-5f);
  // A lever straight up pushing right turns clockwise.
  EXPECT_NEAR(force->GetEvaluatedTorque(), -1.0f, 1e-5f);
}

TEST_F(ForcesTest, GravityIsMassTimesGAlongTheDirectionScaledOnTheBody) {
  Physics2D::Settings::Scale = 15.0f;
  auto body = MakeBody(2.0f);
  Core::SmartPtr<GravityForce> gravity(ENGINE_NEW GravityForce(Vector2D(0.0f, -3.0f), 9.8f));
  EXPECT_EQ(gravity->GetDirection(), Vector2D(0.0f, -1.0f));
  body->AddForce(gravity);
  body->UpdateForces(0.02f);
  EXPECT_EQ(gravity->GetEvaluatedForce(), Vector2D(0.0f, -19.6f));
  EXPECT_EQ(gravity->GetEvaluatedTorque(), 0.0f);
  EXPECT_FLOAT_EQ(body->GetForce().y, -19.6f * 15.0f);
  EXPECT_EQ(body->GetForce().x, 0.0f);
}

TEST_F(ForcesTest, GravityDirectionTooShortToNormaliseIsKept) {
  const GravityForce gravity(Vector2D(0.0001f, 0.0f), 9.8f);
  EXPECT_EQ(gravity.GetDirection(), Vector2D(0.0001f, 0.0f));
}

TEST_F(ForcesTest, DragOpposesMotionAndTurningInDegrees) {
  auto body = MakeBody(1.0f);
  body->SetVelocity(Vector2D(3.0f, -4.0f));
  body->SetAngularVelocity(180.0f);  // pi radians per second
  Core::SmartPtr<DragForce> drag(ENGINE_NEW DragForce(0.5f, 0.1f));
  body->AddForce(drag);
  drag->Update(0.1f);
  EXPECT_EQ(drag->GetEvaluatedForce(), Vector2D(-1.5f, 2.0f));
  EXPECT_NEAR(drag->GetEvaluatedTorque(), -18.0f, 1e-4f);
}

TEST_F(ForcesTest, BodylessGravityAndDragKeepWhatTheyHeld) {
  std::vector<Core::SmartPtr<Force>> bodyless = {ENGINE_NEW GravityForce(Vector2D(0, -1), 9.8f),
                                                 ENGINE_NEW DragForce(1.0f, 1.0f)};
  for (const auto& force : bodyless) {
    SCOPED_TRACE(force->GetClassName());
    force->SetEvaluatedForce(Vector2D(1.0f, 2.0f));
    force->SetEvaluatedTorque(3.0f);
    force->Update(0.1f);
    EXPECT_EQ(force->GetEvaluatedForce(), Vector2D(1.0f, 2.0f));
    EXPECT_EQ(force->GetEvaluatedTorque(), 3.0f);
  }
}

TEST_F(ForcesTest, CloneIsAFreshForceWithTheSourcesSettings) {
  auto body = MakeBody(1.0f);
  Core::SmartPtr<ConstantForce> constant(ENGINE_NEW ConstantForce(Vector2D(1, 2), 3.0f));
  constant->SetMode(ConstantForce::TorqueMode);
  const std::vector<Core::SmartPtr<Force>> sources = {constant, ENGINE_NEW GravityForce(Vector2D(1, 0), 4.0f),
                                                      ENGINE_NEW DragForce(0.25f, 0.5f)};
  for (const auto& source : sources) {
    SCOPED_TRACE(source->GetClassName());
    source->SetPosition(Point2D(1.0f, 1.0f));
    body->AddForce(source);
    source->Update(0.5f);
    Core::SmartPtr<Force> copy(source->Clone());
    EXPECT_STREQ(copy->GetClassName(), source->GetClassName());
    EXPECT_EQ(copy->GetType(), source->GetType());
    EXPECT_EQ(copy->GetBody(), nullptr);
    EXPECT_EQ(copy->GetTime(), 0.5f);
    EXPECT_EQ(copy->GetTimeToLive(), source->GetTimeToLive());
    EXPECT_EQ(copy->GetVector(), source->GetVector());
    EXPECT_EQ(copy->GetEvaluatedForce(), Vector2D());
    EXPECT_EQ(copy->GetEvaluatedTorque(), 0.0f);
    // The class's own settings came along: evaluated on the same body it
    // gives what its source gives.
    copy->SetBody(body);
    copy->Update(0.0f);
    source->Update(0.0f);
    EXPECT_EQ(copy->GetEvaluatedForce(), source->GetEvaluatedForce());
    EXPECT_EQ(copy->GetEvaluatedTorque(), source->GetEvaluatedTorque());
  }
}

TEST_F(ForcesTest, RegisteredDefaults) {
  struct Case {
    const char* name;
    std::int32_t type;
  };
  for (const Case& c : {Case{"Physics2D::ConstantForce", Force::ConstantType},
                        Case{"Physics2D::GravityForce", Force::GravityType},
                        Case{"Physics2D::DragForce", Force::DragType}}) {
    SCOPED_TRACE(c.name);
    Core::SmartPtr<Core::Object> object(Core::CreateObjectByName(c.name));
    auto* force = dynamic_cast<Force*>(object.Get());
    ASSERT_NE(force, nullptr);
    EXPECT_EQ(force->GetType(), c.type);
    EXPECT_EQ(force->GetTimeToLive(), 0.0f);
  }
  GravityForce gravity;
  EXPECT_EQ(gravity.GetDirection(), Vector2D(0.0f, -1.0f));
  EXPECT_EQ(gravity.GetG(), 9.8f);
}

namespace {

// A force in a known state, and the record it must write.
struct RecordCase {
  const char* name;
  std::function<Core::SmartPtr<Force>()> make;
  std::function<void(Bytes&)> tail;
};

Bytes ForceRecord(const Force& force) {
  Bytes bytes;
  bytes.Point(force.GetPosition()).Vector(force.GetVector()).Point(force.GetLocalPoint()).Vector(force.GetOffset());
  bytes.F32(force.GetTime()).F32(force.GetTimeToLive()).Vector(force.GetEvaluatedForce());
  bytes.F32(force.GetEvaluatedTorque());
  return bytes;
}

std::vector<RecordCase> RecordCases() {
  return {
      {"constant torque",
       [] {
         Core::SmartPtr<ConstantForce> force(ENGINE_NEW ConstantForce(Vector2D(3, 4), 2.5f));
         force->SetMode(ConstantForce::TorqueMode);
         return Core::SmartPtr<Force>(force);
       },
       [](Bytes& b) { b.I32(1); }},
      {"gravity", [] { return Core::SmartPtr<Force>(ENGINE_NEW GravityForce(Vector2D(0, -2), 9.8f)); },
       [](Bytes& b) { b.F32(0.0f).F32(-1.0f).F32(9.8f); }},
      {"drag", [] { return Core::SmartPtr<Force>(ENGINE_NEW DragForce(0.25f, 0.75f)); },
       [](Bytes& b) { b.F32(0.25f).F32(0.75f); }},
  };
}

}  // namespace

TEST_F(ForcesTest, RecordByteImagesAndRoundTrips) {
  auto body = MakeBody(2.0f);
  body->SetPosition(Point2D(1.0f, -1.0f));
  body->SetVelocity(Vector2D(0.5f, 0.25f));
  for (const RecordCase& c : RecordCases()) {
    SCOPED_TRACE(c.name);
    auto force = c.make();
    force->SetPosition(Point2D(2.0f, -1.0f));
    body->AddForce(force);
    force->Update(0.5f);

    Core::MemoryFile file;
    force->Save(file);
    Bytes expected = ForceRecord(*force);
    c.tail(expected);
    EXPECT_EQ(BytesOf(file), expected.bytes);

    Core::MemoryFile written;
    written.WriteObject(force.Get());
    Core::MemoryFile reader = ReaderOf(BytesOf(written));
    Core::SmartPtr<Force> loaded;
    Core::ReadSmartPtr(reader, loaded);
    ASSERT_TRUE(loaded);
    EXPECT_FALSE(reader.HasFailed());
    EXPECT_EQ(loaded->GetType(), force->GetType());
    EXPECT_EQ(loaded->GetBody(), nullptr);
    Core::MemoryFile again;
    again.WriteObject(loaded.Get());
    EXPECT_EQ(BytesOf(again), BytesOf(written));
  }
}

TEST_F(ForcesTest, ContainerByteImageAndRoundTrip) {
  for (int i = 0; i < 3; ++i) forces.AddForce(Push(static_cast<float>(i)));
  forces.RemoveForce(2);
  forces.RemoveForce(0);
  Core::MemoryFile file;
  forces.Save(file);

  Bytes expected;
  expected.I32(2).I32(0).I32(2);  // free ids, the most recently freed first
  expected.I32(3).Null().Reference("Physics2D::ConstantForce", 1).Append(
      ForceRecord(*forces.GetForce(1)).I32(0).bytes);
  expected.Null();
  EXPECT_EQ(BytesOf(file), expected.bytes);

  Forces loaded(nullptr);
  Core::MemoryFile reader = ReaderOf(BytesOf(file));
  loaded.Load(reader);
  EXPECT_FALSE(reader.HasFailed());
  Core::MemoryFile again;
  loaded.Save(again);
  EXPECT_EQ(BytesOf(again), BytesOf(file));
  EXPECT_EQ(loaded.AddForce(Push(1.0f)), 0);
  EXPECT_EQ(loaded.AddForce(Push(1.0f)), 2);
}

TEST_F(ForcesTest, LoadRefusesFreeIdsThatNameNoEmptySlot) {
  const auto slots = [] {
    Bytes b;
    b.I32(2).Null().Reference("Physics2D::ConstantForce", 1).Append(
        ForceRecord(ConstantForce(Vector2D(1, 0), 0.0f)).I32(0).bytes);
    return b.bytes;
  }();
  struct Case {
    const char* name;
    std::vector<std::int32_t> freeIds;  // top first
  };
  for (const Case& c : {Case{"past the end", {5}}, Case{"negative", {-1}}, Case{"live slot", {1}},
                        Case{"twice", {0, 0}}}) {
    SCOPED_TRACE(c.name);
    Bytes record;
    record.I32(static_cast<std::int32_t>(c.freeIds.size()));
    for (const std::int32_t id : c.freeIds) record.I32(id);
    record.Append(slots);
    Forces loaded(nullptr);
    Core::MemoryFile reader = ReaderOf(record.bytes);
    loaded.Load(reader);
    EXPECT_TRUE(reader.HasFailed());
    // New forces go after the loaded slots instead of over them.
    EXPECT_EQ(loaded.AddForce(Push(1.0f)), 2);
    EXPECT_NE(loaded.GetForce(1), nullptr);
  }
}

TEST_F(ForcesTest, LoadedBodyKeepsItsForcesActing) {
  // A torque, a push at a lever arm and drag: after a load each must act on
  // the loaded body exactly as on the original.
  auto body = MakeBody(2.0f);
  body->SetPosition(Point2D(1.0f, 2.0f));
  body->SetOrientation(30.0f);
  body->SetVelocity(Vector2D(4.0f, -2.0f));
  body->SetAngularVelocity(45.0f);
  Core::SmartPtr<ConstantForce> torque(ENGINE_NEW ConstantForce(Vector2D(6.0f, 0.0f), 0.0f));
  torque->SetMode(ConstantForce::TorqueMode);
  Core::SmartPtr<ConstantForce> lever(ENGINE_NEW ConstantForce(Vector2D(0.0f, 3.0f), 0.0f));
  lever->SetMode(ConstantForce::ForceAtPointMode);
  lever->SetPosition(Point2D(3.0f, 2.0f));
  body->AddForce(torque);
  body->AddForce(lever);
  body->AddForce(ENGINE_NEW DragForce(0.5f, 0.1f));
  body->UpdateForces(0.02f);

  Core::MemoryFile file;
  file.WriteObject(body.Get());
  Core::MemoryFile reader = ReaderOf(BytesOf(file));
  Core::SmartPtr<RigidBody> loaded;
  Core::ReadSmartPtr(reader, loaded);
  ASSERT_TRUE(loaded);
  ASSERT_FALSE(reader.HasFailed());
  for (int id = 0; id < 3; ++id) {
    ASSERT_NE(loaded->GetForces().GetForce(id), nullptr);
    EXPECT_EQ(loaded->GetForces().GetForce(id)->GetBody(), loaded.Get());
    EXPECT_EQ(loaded->GetForces().GetForce(id)->GetLocalPoint(), body->GetForces().GetForce(id)->GetLocalPoint());
  }
  body->UpdateForces(0.02f);
  loaded->UpdateForces(0.02f);
  EXPECT_NE(loaded->GetTorque(), 0.0f);
  EXPECT_EQ(loaded->GetForce(), body->GetForce());
  EXPECT_EQ(loaded->GetTorque(), body->GetTorque());
}
