/*
 * Exercises a rigid body on its own, without an engine: mass data, choice of integrator, stepping,
 * callbacks, cloning and the saved record. A step has two halves that must run in order, since
 * UpdateForces gathers the force that Integrate then turns into velocity and pose. A body holds
 * its motion twice, in its own fields and in the state of its two integrators, and several tests
 * check where the two agree and where they may differ. Scale, maximum step and TwoPi are static
 * members of Settings, shared by all bodies.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Core_File.h"
#include "GamePhysicsSettings.h"
#include "Physics_ConstantForce.h"
#include "Physics_GravityForce.h"
#include "Physics_ODESolverEuler.h"
#include "Physics_RigidBody.h"
#include "PhysicsTestSupport.h"

using Math::Point2D;
using Math::Vector2D;
using Physics2D::GravityForce;
using Physics2D::MassProperties;
using Physics2D::RigidBody;
using Physics2D::Settings;
using Physics2D::StateVector;
using PhysicsTest::Bytes;
using PhysicsTest::BytesOf;
using PhysicsTest::ReaderOf;

namespace {

// Handed to a body as its callback data, so a test can count how often each callback ran. The
// poses keep the position as it was at the moment of the update call.
struct CallbackLog {
  int updates = 0;
  int corrections = 0;
  std::vector<Point2D> poses;
};

void OnUpdate(RigidBody* body, void* data) {
  // The body passes its data pointer back untyped, so a body using this callback must have been
  // given a CallbackLog.
  auto* log = static_cast<CallbackLog*>(data);
  ++log->updates;
  log->poses.push_back(body->GetPosition());
}

void OnCorrection(RigidBody*, void* data) { ++static_cast<CallbackLog*>(data)->corrections; }

class RigidBodyTest : public PhysicsTest::Fixture {
 protected:
  // Uses one number for mass and inertia and puts the centre of mass at the local origin, so the
  // position of the body and its centre coincide. Mass 0 therefore also means inertia 0.
  static Core::SmartPtr<RigidBody> MakeBody(float mass, int solverType = RigidBody::EulerSolver,
                                            RigidBody::Callback update = nullptr,
                                            RigidBody::Callback correction = nullptr, void* data = nullptr) {
    return ENGINE_NEW RigidBody(MassProperties(mass, mass, Point2D()), solverType, update, correction, data);
  }

  // Forces come first, because Integrate works with the force already gathered. The step length is
  // passed straight through and is not clamped here.
  static void Step(RigidBody& body, float h) {
    body.UpdateForces(h);
    body.Integrate(h);
  }
};

}  // namespace

TEST_F(RigidBodyTest, MassPropertiesDeriveInversesOnConstructionOnly) {
  // An inertia of 0 gets an inverse of 0, not infinity, so torque has no effect on such a body.
  const MassProperties made(4.0f, 0.0f, Point2D(1.0f, 2.0f));
  EXPECT_EQ(made.GetInverseMass(), 0.25f);
  EXPECT_EQ(made.GetInverseInertia(), 0.0f);

  // Stored values whose inverses disagree with them, as a file may hold them.
  Core::MemoryFile reader = ReaderOf(Bytes().F32(2.0f).F32(7.0f).F32(4.0f).F32(9.0f).F32(1.0f).F32(2.0f).bytes);
  MassProperties stored;
  // Load takes the inverses as stored: mass 2 with inverse 7, inertia 4 with inverse 9, then the
  // centre (1, 2). Nothing is derived again at this point.
  stored.Load(reader);
  ASSERT_FALSE(reader.HasFailed());

  // Copy construction derives the inverses anew from mass and inertia: 1 / 2 = 0.5 and 1 / 4 =
  // 0.25 replace the stored 7 and 9.
  const MassProperties copied(stored);
  EXPECT_EQ(copied.GetInverseMass(), 0.5f);
  EXPECT_EQ(copied.GetInverseInertia(), 0.25f);

  auto body = MakeBody(1.0f);
  // Unlike the copy constructor, the setter carries the stored inverses over unchanged, so 7 and 9
  // arrive in the body.
  body->SetMassProperties(stored);
  EXPECT_EQ(body->GetMassPropertiesRef().GetInverseMass(), 7.0f);
  EXPECT_EQ(body->GetMassPropertiesRef().GetInverseInertia(), 9.0f);
  EXPECT_EQ(body->GetMassPropertiesRef().GetCenterOfMass(), Point2D(1.0f, 2.0f));
}

TEST_F(RigidBodyTest, SolverTypeChoosesTheIntegrators) {
  struct Case {
    int type;
    const char* integrator;  // null: none
  };
  // Type 3 leaves the body without integrators, while the unknown value -4 falls back to Euler.
  const Case cases[] = {{0, "Physics2D::ODESolverEuler"},
                        {1, "Physics2D::ODESolverHeun"},
                        {2, "Physics2D::ODESolverRungeKuttaN4"},
                        {3, nullptr},
                        {-4, "Physics2D::ODESolverEuler"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    auto body = MakeBody(1.0f, c.type);
    // The type is reported as given, even where it names no known solver, so it cannot tell which
    // integrator is in use.
    EXPECT_EQ(body->GetSolverType(), c.type);
    if (!c.integrator) {
      EXPECT_EQ(body->GetVelocityIntegrator(), nullptr);
      EXPECT_EQ(body->GetPositionIntegrator(), nullptr);
      continue;
    }
    ASSERT_NE(body->GetVelocityIntegrator(), nullptr);
    EXPECT_STREQ(body->GetVelocityIntegrator()->GetClassName(), c.integrator);
    EXPECT_STREQ(body->GetPositionIntegrator()->GetClassName(), c.integrator);
    // One equation each for x, y and rotation. Other tests rely on this order when they read
    // state[0] to state[2].
    EXPECT_EQ(body->GetVelocityIntegrator()->GetEquationCount(), RigidBody::StateSize);
  }
}

TEST_F(RigidBodyTest, GravityAtGameScaleInOneStep) {
  // The scale relates the caller's units to the body's internal ones.
  Settings::SetScale(GamePhysics::Scale);
  auto body = MakeBody(1.0f);
  body->AddForce(ENGINE_NEW GravityForce(Vector2D(0.0f, -1.0f), 9.8f));
  Step(*body, 1.0f / 60.0f);
  const Vector2D internal = body->GetVelocity();
  const Vector2D caller = Settings::ToCallerVelocity(internal);
  EXPECT_EQ(caller.x, 0.0f);
  EXPECT_NEAR(caller.y, -9.8f / 60.0f, 1e-6f);
  // In caller units one step gives -9.8 / 60 = -0.1633. Internally the velocity is 15 times that,
  // about -2.45.
  EXPECT_NEAR(internal.y, 15.0f * (-9.8f / 60.0f), 1e-5f);
  // The two conversions must undo each other.
  EXPECT_FLOAT_EQ(Settings::ToWorldVelocity(caller).y, internal.y);
  // The pose step reads the velocity just integrated, not the one before it.
  EXPECT_NEAR(body->GetPosition().y, internal.y / 60.0f, 1e-6f);
}

TEST_F(RigidBodyTest, StepIsTheDtClampedToTheMaximum) {
  struct Case {
    float dt, step, inverse;
  };
  // A dt of 0.05 is cut to the maximum of 0.02, whose inverse is 50, while 0.01 passes unchanged.
  // A dt of 0 gets an inverse of 0, which avoids a division by zero.
  for (const Case& c : {Case{0.05f, 0.02f, 50.0f}, Case{0.01f, 0.01f, 100.0f}, Case{0.0f, 0.0f, 0.0f}}) {
    SCOPED_TRACE(c.dt);
    Settings::BeginStep(c.dt);
    EXPECT_FLOAT_EQ(Settings::SimulationStep, c.step);
    EXPECT_FLOAT_EQ(Settings::SimulationInverseStep, c.inverse);
  }

  auto longDt = MakeBody(1.0f);
  auto maximum = MakeBody(1.0f);
  for (RigidBody* body : {longDt.Get(), maximum.Get()}) body->AddForce(ENGINE_NEW GravityForce());
  Settings::BeginStep(0.05f);
  // Uses the clamped step left by BeginStep, so this body and the one stepped by 0.02 directly
  // must match bit for bit.
  Step(*longDt, Settings::SimulationStep);
  Step(*maximum, 0.02f);
  EXPECT_EQ(longDt->GetVelocity(), maximum->GetVelocity());
  EXPECT_EQ(longDt->GetPosition(), maximum->GetPosition());
}

TEST_F(RigidBodyTest, SettersIgnoreValuesThatWouldStopTheWorld) {
  Settings::SetScale(0.0f);
  EXPECT_EQ(Settings::Scale, 1.0f);
  // Only zero is turned down as a scale; a negative value is taken.
  Settings::SetScale(-2.0f);
  EXPECT_EQ(Settings::Scale, -2.0f);
  // NaN needs its own case because each ordered comparison with it is false, so a check written as
  // "ignore if not above zero" and one written as "ignore if at or below zero" treat it
  // differently.
  for (const float ignored : {0.0f, -0.01f, NAN}) {
    Settings::SetMaximumSimulationStep(ignored);
    EXPECT_EQ(Settings::MaximumSimulationStep, 0.02f);
  }
  Settings::SetMaximumSimulationStep(0.05f);
  EXPECT_EQ(Settings::MaximumSimulationStep, 0.05f);
}

TEST_F(RigidBodyTest, TinyVelocitiesReadAsZeroWhileTheIntegratorKeepsThem) {
  auto body = MakeBody(1.0f);
  body->SetVelocity(Vector2D(5e-11f, -5e-11f));
  body->Integrate(0.02f);
  // Components this small are flushed to zero in the body's own velocity after integrating, while
  // the integrator's state keeps them. The two copies may therefore differ.
  EXPECT_EQ(body->GetVelocity(), Vector2D());
  const StateVector& state = body->GetVelocityIntegrator()->GetState();
  EXPECT_EQ(state[0], 5e-11f);
  EXPECT_EQ(state[1], -5e-11f);
}

TEST_F(RigidBodyTest, AngularVelocityIsClampedAtScaleTurnsPerSecond) {
  Settings::SetScale(15.0f);
  for (const float radians : {100.0f, -100.0f}) {
    SCOPED_TRACE(radians);
    auto body = MakeBody(1.0f);
    body->SetAngularVelocity(radians * 57.29578f);
    body->Integrate(0.01f);
    // Scale times one full turn per second: 15 * 2 pi is about 94.25 radians per second, so 100 is
    // cut and the sign is kept.
    const float limit = 15.0f * 2.0f * static_cast<float>(M_PI);
    EXPECT_NEAR(body->GetAngularVelocityRadians(), std::copysign(limit, radians), 1e-4f);
    // The clamp is written back into the integrator as well, unlike the flushing of tiny
    // velocities. Otherwise the next step would start from the unclamped rate.
    EXPECT_EQ(body->GetVelocityIntegrator()->GetState()[2], body->GetAngularVelocityRadians());
    // The pose turns by the clamped rate: 0.01 * 94.25 = 0.9425 radians, not 1.
    EXPECT_NEAR(body->GetAngleRadians(), 0.01f * body->GetAngularVelocityRadians(), 1e-6f);
  }
}

TEST_F(RigidBodyTest, MasslessBodyIsNotAcceleratedByForces) {
  auto body = MakeBody(0.0f);
  body->AddForce(ENGINE_NEW GravityForce());
  Core::SmartPtr<Physics2D::ConstantForce> spin(ENGINE_NEW Physics2D::ConstantForce(Vector2D(5.0f, 0.0f), 0.0f));
  // In torque mode the force acts on the spin, so the test covers the inverse inertia as well as
  // the inverse mass. Both are 0 here.
  spin->SetMode(Physics2D::ConstantForce::TorqueMode);
  body->AddForce(spin);
  Step(*body, 0.02f);
  EXPECT_EQ(body->GetVelocity(), Vector2D());
  EXPECT_EQ(body->GetAngularVelocity(), 0.0f);
}

TEST_F(RigidBodyTest, ConstraintAccelerationAddsToTheForces) {
  auto body = MakeBody(2.0f);
  body->SetForce(Vector2D(4.0f, 0.0f));
  // Linear x, linear y and angular acceleration. These are accelerations, so they are not divided
  // by the mass.
  float accumulator[3] = {1.0f, 2.0f, 3.0f};
  body->SetConstraintAcceleration(accumulator);
  body->Integrate(0.5f);
  // x is (4 / 2 + 1) * 0.5 = 1.5 and y is (0 + 2) * 0.5 = 1. The spin checked next is 3 * 0.5 =
  // 1.5.
  EXPECT_EQ(body->GetVelocity(), Vector2D(1.5f, 1.0f));
  EXPECT_EQ(body->GetAngularVelocityRadians(), 1.5f);
}

TEST_F(RigidBodyTest, TransformTurnsAboutTheCentreOfMass) {
  auto body = ENGINE_NEW RigidBody(MassProperties(1.0f, 1.0f, Point2D(1.0f, 0.0f)), 0, nullptr, nullptr, nullptr);
  // Holds the body for the rest of the test, so the raw pointer above stays valid.
  Core::SmartPtr<RigidBody> hold(body);
  body->SetPosition(Point2D(5.0f, 5.0f));
  body->SetOrientation(90.0f);
  EXPECT_NEAR(body->GetOrientation(), 90.0f, 1e-4f);
  // Measured from the centre of mass at local (1, 0), the point (2, 0) has the offset (1, 0). A
  // quarter turn makes that (0, 1), and adding the position (5, 5) gives (5, 6).
  const Point2D moved = body->GetMatrix() * Point2D(2.0f, 0.0f);
  EXPECT_NEAR(moved.x, 5.0f, 1e-5f);
  EXPECT_NEAR(moved.y, 6.0f, 1e-5f);
  EXPECT_NEAR(body->GetCenterOfMass().x, 5.0f, 1e-5f);
  EXPECT_NEAR(body->GetCenterOfMass().y, 5.0f, 1e-5f);
  const Point2D back = body->GetInverseMatrix() * moved;
  EXPECT_NEAR(back.x, 2.0f, 1e-5f);
  EXPECT_NEAR(back.y, 0.0f, 1e-5f);
  // Matrix3x3::Rotation is given degrees here, the unit GetOrientation returns.
  EXPECT_EQ(body->GetRotationMatrix(), Math::Matrix3x3::Rotation(body->GetOrientation()));
}

TEST_F(RigidBodyTest, CallbacksReportIntegrationAndCorrection) {
  struct Case {
    const char* name;
    bool update, correction;
    bool integrate;  // else a post-collision transform update
    int updates, corrections;
  };
  // The fallback works in one direction: a body that integrates without an update callback calls
  // the correction callback instead, but a corrected body without a correction callback calls
  // nothing.
  const Case cases[] = {
      {"integrated", true, true, true, 1, 0},
      {"corrected", true, true, false, 0, 1},
      {"integrated without update callback", false, true, true, 0, 1},
      {"corrected without correction callback", true, false, false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CallbackLog log;
    auto body = MakeBody(1.0f, 0, c.update ? &OnUpdate : nullptr, c.correction ? &OnCorrection : nullptr, &log);
    body->SetPosition(Point2D(1.0f, 1.0f));
    body->SetOrientation(10.0f);
    body->SetVelocity(Vector2D(1.0f, 0.0f));
    body->SetAngularVelocity(5.0f);
    // Placing the body and setting its velocities must not fire a callback; only the operation
    // below may.
    EXPECT_EQ(log.updates + log.corrections, 0);
    if (c.integrate) {
      body->Integrate(0.5f);
    } else {
      // The argument true marks the refresh as following a collision, which selects the correction
      // callback.
      body->UpdateTransform(true);
    }
    EXPECT_EQ(log.updates, c.updates);
    EXPECT_EQ(log.corrections, c.corrections);
  }
}

TEST_F(RigidBodyTest, UpdateCallbackSeesTheNewPose) {
  CallbackLog log;
  auto body = MakeBody(1.0f, 0, &OnUpdate, nullptr, &log);
  body->SetVelocity(Vector2D(2.0f, 0.0f));
  body->Integrate(0.5f);
  ASSERT_EQ(log.poses.size(), 1u);
  // A velocity of 2 over 0.5 s moves the body to x = 1. Seeing that inside the callback shows that
  // the pose is updated before the call.
  EXPECT_EQ(log.poses[0], Point2D(1.0f, 0.0f));
}

TEST_F(RigidBodyTest, CorrectionMovesThePoseButNotTheIntegrator) {
  auto body = MakeBody(1.0f);
  // The values are a shift and an angle in radians, added to the current pose. The position
  // integrator still holds zeros afterwards, so body and integrator differ until they are brought
  // together again.
  body->CorrectPose(Vector2D(0.5f, -0.5f), 0.25f);
  EXPECT_EQ(body->GetPosition(), Point2D(0.5f, -0.5f));
  EXPECT_EQ(body->GetAngleRadians(), 0.25f);
  EXPECT_EQ(body->GetPositionIntegrator()->GetState(), (StateVector{0.0f, 0.0f, 0.0f}));
}

TEST_F(RigidBodyTest, BodiesWithoutIntegratorsKeepTheirStateButRefreshTheTransform) {
  // Covers two ways to end up without integrators: the NoSolver type and the default constructor,
  // whose callbacks are set separately.
  std::vector<Core::SmartPtr<RigidBody>> bodies;
  CallbackLog log;
  bodies.push_back(MakeBody(1.0f, RigidBody::NoSolver, &OnUpdate, nullptr, &log));
  Core::SmartPtr<RigidBody> plain(ENGINE_NEW RigidBody());
  plain->SetUpdateCallback(&OnUpdate);
  plain->SetCallbackData(&log);
  bodies.push_back(plain);
  for (const auto& body : bodies) {
    body->AddForce(ENGINE_NEW GravityForce());
    body->SetVelocity(Vector2D(1.0f, 2.0f));
    body->SetAngularVelocity(90.0f);
    body->SetPosition(Point2D(3.0f, 4.0f));
    body->SetOrientation(45.0f);
    body->CorrectPose(Vector2D(1.0f, 0.0f), 0.0f);
    // Both bodies write to the same log, so each pass compares with the count before its own step.
    const int updatesBefore = log.updates;
    Step(*body, 0.1f);
    EXPECT_EQ(body->GetVelocity(), Vector2D(1.0f, 2.0f));
    EXPECT_NEAR(body->GetAngularVelocity(), 90.0f, 1e-4f);
    // The correction by 1 moved x from 3 to 4, and the step adds nothing despite gravity and a
    // velocity of (1, 2).
    EXPECT_EQ(body->GetPosition(), Point2D(4.0f, 4.0f));
    // The transform is still refreshed during the step, and the update callback runs once for it.
    EXPECT_EQ(body->GetCenterOfMass(), Point2D(4.0f, 4.0f));
    EXPECT_EQ(log.updates, updatesBefore + 1);
  }
}

TEST_F(RigidBodyTest, CloneCopiesMotionForcesAndCallbacks) {
  CallbackLog sourceLog, copyLog;
  auto source = MakeBody(2.0f, RigidBody::NoSolver, &OnUpdate, &OnCorrection, &sourceLog);
  source->SetPosition(Point2D(3.0f, 4.0f));
  source->SetOrientation(30.0f);
  source->SetVelocity(Vector2D(1.0f, -1.0f));
  source->SetAngularVelocity(20.0f);
  source->AddForce(ENGINE_NEW GravityForce());
  source->AddForce(ENGINE_NEW GravityForce());
  // Leaves a gap in slot 0 with the live force in slot 1, so the copy can show whether it keeps
  // the slot numbers.
  source->RemoveForce(0);
  source->GetForces().GetForce(1)->SetTime(0.75f);
  // Ages the force from 0.75 to 0.77 and gives the source a gathered force, which the copy must
  // not take over.
  source->UpdateForces(0.02f);

  Core::SmartPtr<RigidBody> copy(ENGINE_NEW RigidBody(*source, &copyLog));
  // The source has no integrators, yet the copy gets Euler ones, while its reported solver type
  // remains NoSolver. The type alone does not describe a clone.
  EXPECT_STREQ(copy->GetVelocityIntegrator()->GetClassName(), "Physics2D::ODESolverEuler");
  EXPECT_EQ(copy->GetSolverType(), RigidBody::NoSolver);
  EXPECT_EQ(copy->GetPosition(), source->GetPosition());
  EXPECT_EQ(copy->GetAngleRadians(), source->GetAngleRadians());
  EXPECT_EQ(copy->GetVelocity(), source->GetVelocity());
  EXPECT_EQ(copy->GetAngularVelocityRadians(), source->GetAngularVelocityRadians());
  // The new position integrator starts from the copied pose, not from zero, so the first step
  // continues from there.
  EXPECT_EQ(copy->GetPositionIntegrator()->GetState(),
            (StateVector{3.0f, 4.0f, source->GetAngleRadians()}));
  EXPECT_EQ(copy->GetForce(), Vector2D());
  // The transform is not copied either: the matrix is the identity although position and angle are
  // set.
  EXPECT_EQ(copy->GetMatrix(), Math::Matrix3x3());
  EXPECT_EQ(copy->GetCallbackData(), &copyLog);
  EXPECT_EQ(copy->GetMassPropertiesRef().GetInverseMass(), 0.5f);
  // The one live force, in the first free slot, with its age.
  ASSERT_NE(copy->GetForces().GetForce(0), nullptr);
  EXPECT_EQ(copy->GetForces().GetForce(1), nullptr);
  // The force in the copy belongs to the copy, not to the source body.
  EXPECT_EQ(copy->GetForces().GetForce(0)->GetBody(), copy.Get());
  EXPECT_EQ(copy->GetForces().GetForce(0)->GetTime(), 0.77f);

  copy->Integrate(0.1f);
  // The copy keeps the callback functions but reports to its own data, so the source's log stays
  // at 0.
  EXPECT_EQ(copyLog.updates, 1);
  EXPECT_EQ(sourceLog.updates, 0);
  EXPECT_NE(copy->GetPosition(), source->GetPosition());
}

namespace {

// Expected bytes of an Euler integrator after a step: state and work vector hold the same three
// values, so y is written twice, followed by the time. The id is the object's number within the
// file.
Bytes EulerRecord(const Physics2D::ODESolver& solver, std::int32_t id) {
  const StateVector& y = solver.GetState();
  Bytes bytes;
  bytes.Reference("Physics2D::ODESolverEuler", id).CountedF32s({y[0], y[1], y[2]}).CountedF32s({y[0], y[1], y[2]});
  return bytes.F32(solver.GetTime());
}

}  // namespace

TEST_F(RigidBodyTest, RecordByteImage) {
  auto body = ENGINE_NEW RigidBody(MassProperties(2.0f, 4.0f, Point2D(0.5f, 0.0f)), 0, nullptr, nullptr, nullptr);
  Core::SmartPtr<RigidBody> hold(body);
  body->SetPosition(Point2D(1.0f, 2.0f));
  body->SetOrientation(30.0f);
  body->SetVelocity(Vector2D(3.0f, -1.0f));
  body->SetForce(Vector2D(6.0f, 7.0f));
  body->SetTorque(8.0f);
  // Integrating fills velocity, pose and matrices with computed values. Most expected fields are
  // read back from the body, so the test fixes the order and width of the fields, not the
  // arithmetic.
  body->Integrate(0.25f);
  Core::MemoryFile file;
  body->Save(file);

  Bytes expected;
  // Mass and inertia are each followed by their inverse, then comes the local centre of mass.
  expected.F32(2.0f).F32(0.5f).F32(4.0f).F32(0.25f).F32(0.5f).F32(0.0f);
  expected.I32(0).I32(0);  // no free force ids, no force slots
  // The torque is still 8 after Integrate, so integrating does not clear what was gathered.
  expected.Vector(body->GetForce()).F32(8.0f);
  expected.Vector(body->GetVelocity()).F32(body->GetAngularVelocityRadians());
  expected.Point(body->GetPosition()).F32(body->GetAngleRadians());
  expected.Matrix(body->GetRotationMatrix()).Matrix(body->GetMatrix()).Matrix(body->GetInverseMatrix());
  expected.Point(body->GetCenterOfMass()).F32(6.2831855f).I32(0);
  // The body was written by Save without a reference of its own, so its integrators are the first
  // objects in the file and get the ids 1 and 2.
  expected.Append(EulerRecord(*body->GetVelocityIntegrator(), 1).bytes);
  expected.Append(EulerRecord(*body->GetPositionIntegrator(), 2).bytes);
  EXPECT_EQ(BytesOf(file), expected.bytes);
}

TEST_F(RigidBodyTest, RecordRoundTripContinuesTheMotion) {
  auto body = MakeBody(2.0f, RigidBody::HeunSolver);
  body->AddForce(ENGINE_NEW GravityForce());
  body->SetPosition(Point2D(1.0f, 2.0f));
  body->SetAngularVelocity(30.0f);
  Step(*body, 0.02f);
  Core::MemoryFile file;
  file.WriteObject(body.Get());

  // Spoils the shared constant on purpose: loading a body must write the recorded value back into
  // Settings.
  Settings::TwoPi = 1.0f;
  Core::MemoryFile reader = ReaderOf(BytesOf(file));
  Core::SmartPtr<RigidBody> loaded;
  Core::ReadSmartPtr(reader, loaded);
  ASSERT_TRUE(loaded);
  ASSERT_FALSE(reader.HasFailed());
  EXPECT_EQ(Settings::TwoPi, 6.2831855f);
  Core::MemoryFile again;
  again.WriteObject(loaded.Get());
  EXPECT_EQ(BytesOf(again), BytesOf(file));

  // Nothing is set on the loaded body first, unlike a bare solver after loading, so Load itself
  // must have connected the integrators to the body. Gravity and the Heun state carry on too,
  // giving exactly equal motion.
  for (int step = 0; step < 3; ++step) {
    Step(*body, 0.02f);
    Step(*loaded, 0.02f);
  }
  EXPECT_EQ(loaded->GetPosition(), body->GetPosition());
  EXPECT_EQ(loaded->GetVelocity(), body->GetVelocity());
  EXPECT_EQ(loaded->GetAngleRadians(), body->GetAngleRadians());
}

TEST_F(RigidBodyTest, LoadRefusesIntegratorsItCannotDrive) {
  // A body record without integrators, and integrator references to append.
  auto bare = MakeBody(1.0f, RigidBody::NoSolver);
  Core::MemoryFile bareFile;
  bare->Save(bareFile);
  std::vector<std::uint8_t> head = BytesOf(bareFile);
  // A null reference takes one byte, so dropping two leaves everything up to the integrators,
  // ready for other references to follow.
  head.resize(head.size() - 2);  // the two null integrator references

  // Builds a complete Euler record whose work vector equals its state, so only the number of
  // equations or the id can make it unsuitable.
  const auto solver = [](std::int32_t id, std::initializer_list<float> state) {
    return Bytes().Reference("Physics2D::ODESolverEuler", id).CountedF32s(state).CountedF32s(state).F32(0.0f).bytes;
  };
  struct Case {
    const char* name;
    std::vector<std::uint8_t> references;
    bool velocityKept;
  };
  // The first case has two equations where three are needed. In the second, the position reference
  // names object 1 again, which already drives the velocity, so only the velocity integrator is
  // kept. The third names a class that is not an integrator.
  const Case cases[] = {
      {"two equations", Bytes().Append(solver(1, {0, 0})).Append(solver(2, {0, 0, 0})).bytes, false},
      {"shared by both", Bytes().Append(solver(1, {0, 0, 0})).Reference("Physics2D::ODESolverEuler", 1).bytes,
       true},
      {"not an integrator", Bytes().Reference("Physics2D::DragForce", 1).bytes, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Core::MemoryFile reader = ReaderOf(Bytes().Append(head).Append(c.references).bytes);
    Core::SmartPtr<RigidBody> loaded(ENGINE_NEW RigidBody());
    loaded->Load(reader);
    EXPECT_TRUE(reader.HasFailed());
    EXPECT_EQ(loaded->GetVelocityIntegrator() != nullptr, c.velocityKept);
    EXPECT_EQ(loaded->GetPositionIntegrator(), nullptr);
    loaded->SetVelocity(Vector2D(1.0f, 1.0f));
    loaded->SetPosition(Point2D(2.0f, 2.0f));
    // Whichever integrator was kept, the pose must stay put: with no position integrator, the
    // velocity of (1, 1) moves nothing.
    loaded->Integrate(0.1f);
    EXPECT_EQ(loaded->GetPosition(), Point2D(2.0f, 2.0f));
  }
}

TEST_F(RigidBodyTest, RegisteredDefaultHasNothingToIntegrate) {
  Core::SmartPtr<Core::Object> object(Core::CreateObjectByName("Physics2D::RigidBody"));
  auto* body = dynamic_cast<RigidBody*>(object.Get());
  ASSERT_NE(body, nullptr);
  EXPECT_EQ(body->GetVelocityIntegrator(), nullptr);
  EXPECT_EQ(body->GetMassPropertiesRef().GetMass(), 0.0f);
  // The force list points back to the body that contains it, even in a body created by name.
  EXPECT_EQ(body->GetForces().GetOwner(), body);
  EXPECT_EQ(body->GetMatrix(), Math::Matrix3x3());
}
