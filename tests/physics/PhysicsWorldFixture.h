#pragma once

#include <string>

#include "PhysicsTestSupport.h"
#include "Physics_Engine.h"
#include "Physics_RigidBody.h"

namespace PhysicsTest {

// An engine of its own (so a fresh static body) and bodies added by id.
class WorldFixture : public Fixture {
 protected:
  static constexpr float StepSeconds = 1.0f / 60.0f;

  int AddBody(const Math::Point2D& position, float mass = 1.0f, float inertia = 1.0f,
              int solverType = Physics2D::RigidBody::EulerSolver) {
    auto* body = ENGINE_NEW Physics2D::RigidBody(Physics2D::MassProperties(mass, inertia, Math::Point2D()),
                                                 solverType, nullptr, nullptr, nullptr);
    body->SetPosition(position);
    return engine.AddRigidBody(body);
  }

  Physics2D::RigidBody& Body(int id) const { return *engine.GetRigidBody(id); }

  // Whatever a test did through the engine's operations, the world still
  // keeps the rules of its structure.
  void TearDown() override {
    std::string reason;
    EXPECT_TRUE(engine.Validate(&reason)) << reason;
  }

  void RunStep(float dt = StepSeconds) {
    engine.Update(dt);
    engine.PostCollisionUpdate(dt);
  }

  Physics2D::PhysicsEngine engine;
};

}  // namespace PhysicsTest
