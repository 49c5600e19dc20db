#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "CollisionLayerTestSupport.h"
#include "Collision_Engine.h"
#include "Collision_Layer.h"
#include "Physics_Engine.h"
#include "Physics_Settings.h"
#include "Vantrel_GameObject.h"
#include "Vantrel_RunningEngines.h"

namespace FrameworkTest {

// Collision and physics engines of the test's own, which game objects and
// layers use as they would a running game's; object ids start at 0 and the
// process-wide physics values are a fresh program's, before and after.
class World : public ::testing::Test {
 protected:
  World() {
    PhysicsDefaults();
    Collision2D::CollisionLayer::ResetLayerNumberCounter();
    physics = std::make_unique<Physics2D::PhysicsEngine>();
    collisionLayer = static_cast<std::uint8_t>(collision.AddLayer());
    Vantrel::SetStandaloneEngines(&collision, physics.get());
    Vantrel::GameObject::ResetIdCounter();
  }
  ~World() override {
    Vantrel::SetStandaloneEngines(nullptr, nullptr);
    physics.reset();
    PhysicsDefaults();
  }

  // A dynamic box of half size 5 in the test's collision layer.
  Collision2D::CollisionId GiveBox(Vantrel::GameObject& object) {
    return object.AddCollision(CollisionTest::NewBox(*actor), collisionLayer);
  }
  bool GiveBody(Vantrel::GameObject& object) {
    Physics2D::MassProperties mass(1.0f, 1.0f, Math::Point2D());
    return object.AddPhysicalProperties(&mass, 0);
  }
  Collision2D::DynamicObject* Dynamic(Collision2D::CollisionId id) const { return collision.GetDynamicObject(id); }
  Physics2D::RigidBody* Body(int id) const { return physics->GetRigidBody(id).Get(); }

  static void PhysicsDefaults() { Physics2D::Settings::RestoreDefaults(); }

  std::unique_ptr<Collision2D::CollisionActor> actor = CollisionTest::MakeActor(CollisionTest::BoxFrame(5.0f));
  Collision2D::CollisionEngine collision;
  std::unique_ptr<Physics2D::PhysicsEngine> physics;
  std::uint8_t collisionLayer = 0;
};

// A game object that writes its hooks into a shared log as "<name>.<hook>".
class LoggingObject : public Vantrel::GameObject {
 public:
  explicit LoggingObject(std::vector<std::string>* log, const char* objectName = "") : log(log) {
    SetName(objectName);
  }
  void OnStart() override { Log("OnStart"); }
  void OnEnd() override { Log("OnEnd"); }
  void OnUpdate(float) override { Log("OnUpdate"); }
  void ClassUpdate(float) override { Log("ClassUpdate"); }

 private:
  void Log(const char* hook) { log->push_back(std::string(GetNameRef().c_str()) + "." + hook); }
  std::vector<std::string>* log;
};

}  // namespace FrameworkTest
