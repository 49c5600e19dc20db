#pragma once

// Valid physics records for the seed corpora: a small world with bodies of
// every integrator, forces of every kind, joints of every kind and a contact.

#include <cstdint>

#include "Core_File.h"
#include "FuzzSupport.h"
#include "Physics_ConstantForce.h"
#include "Physics_Contact.h"
#include "Physics_DragForce.h"
#include "Physics_Engine.h"
#include "Physics_GravityForce.h"
#include "Physics_JointAngularMotor.h"
#include "Physics_JointFixed.h"
#include "Physics_JointHinge.h"
#include "Physics_JointNail.h"
#include "Physics_JointSlider.h"
#include "Physics_JointSpring.h"
#include "Physics_RigidBody.h"
#include "Physics_Settings.h"

namespace Fuzz {

// The process-wide physics values as a fresh program has them. Records carry
// some of them, so every input starts from these.
inline void ResetPhysicsSettings() {
  Physics2D::Settings::RestoreDefaults();
}

// Three bodies (Euler, Heun, Runge-Kutta), one released, forces on them,
// every joint kind, a contact, after two steps.
class PhysicsWorld {
 public:
  PhysicsWorld() {
    using Math::Point2D;
    using Math::Vector2D;
    using namespace Physics2D;
    for (int solver = 0; solver < 4; ++solver) {
      auto* body = ENGINE_NEW RigidBody(MassProperties(1.0f + static_cast<float>(solver), 2.0f, Point2D()), solver,
                                        nullptr, nullptr, nullptr);
      body->SetPosition(Point2D(static_cast<float>(solver) * 3.0f, 5.0f));
      engine.AddRigidBody(body);
    }
    engine.AddRigidBody(ENGINE_NEW RigidBody());
    engine.RemoveRigidBody(5);
    int forceId = 0;
    engine.AddRigidBodyForce(1, ENGINE_NEW GravityForce(Vector2D(0.0f, -1.0f), 9.8f), &forceId);
    engine.AddRigidBodyForce(1, ENGINE_NEW DragForce(0.25f, 0.5f), &forceId);
    engine.AddRigidBodyForce(2, ENGINE_NEW ConstantForce(Vector2D(1.0f, 2.0f), 3.0f), &forceId);
    engine.AddRigidBodyForce(2, ENGINE_NEW ConstantForce(Vector2D(0.0f, 3.0f), 0.0f), &forceId);
    engine.RemoveRigidBodyForce(2, forceId);
    engine.AddJoint(1, 2, ENGINE_NEW JointNail(Point2D(1.5f, 5.0f), 0.5f));
    engine.AddJoint(2, 3, ENGINE_NEW JointHinge(Point2D(4.5f, 5.0f), 30.0f, 0.5f));
    engine.AddJoint(3, 4, ENGINE_NEW JointSpring(Point2D(7.5f, 5.0f), 2.0f, 0.1f, 0.5f));
    engine.AddJoint(1, 3, ENGINE_NEW JointSlider(Vector2D(1.0f, 0.0f), 0.5f));
    engine.AddJoint(2, 4, ENGINE_NEW JointFixed(0.5f));
    engine.AddJoint(1, 0, ENGINE_NEW JointAngularMotor(2.0f, 10.0f));
    engine.SetAccuracy(20);
    engine.Update(1.0f / 60.0f);
    engine.AddContact(3, 0,
                      ENGINE_NEW Contact(Point2D(6.0f, 4.0f), Vector2D(0.0f, 1.0f), Point2D(6.0f, 5.0f), Point2D(),
                                         0.1f, 0.3f, 0.5f, 1));
    engine.PostCollisionUpdate(1.0f / 60.0f);
    engine.Update(1.0f / 60.0f);
  }

  Physics2D::PhysicsEngine engine;
};

// The record of every object of the world, each in a file of its own.
inline Seeds PhysicsObjectSeeds(std::uint8_t selector) {
  ResetPhysicsSettings();
  Seeds seeds;
  PhysicsWorld world;
  Physics2D::PhysicsEngine& engine = world.engine;
  seeds.push_back(Selected("engine", selector, ObjectRecord(&engine)));
  seeds.push_back(Selected("static_body", selector, ObjectRecord(engine.GetStaticBody())));
  int n = 0;
  for (const auto& body : engine.GetRigidBodyList()) {
    if (!body) continue;
    seeds.push_back(Selected("body" + std::to_string(++n), selector, ObjectRecord(body.Get())));
  }
  n = 0;
  for (const auto& joint : engine.GetJoints()) {
    seeds.push_back(Selected("joint" + std::to_string(++n), selector, ObjectRecord(joint.Get())));
  }
  for (const auto& contact : engine.GetContacts()) {
    seeds.push_back(Selected("contact" + std::to_string(++n), selector, ObjectRecord(contact.Get())));
  }
  ResetPhysicsSettings();
  return seeds;
}

}  // namespace Fuzz
