/*
 * Opposes a body's motion with a force and a torque proportional to its linear and angular
 * velocity.
 */
#include "Physics_DragForce.h"

#include "Core_File.h"
#include "Physics_RigidBody.h"

namespace Physics2D {

CORE_REGISTER_CLASS(DragForce, "Physics2D::DragForce")

DragForce::DragForce() : DragForce(0.0f, 0.0f) {}

DragForce::DragForce(float k, float kAngular)
    : Force(DragType, Math::Point2D(), Math::Vector2D(), 0.0f), k(k), kAngular(kAngular) {}

int DragForce::VovoToLua(lua_State* L) { return PushToLua(L, "DragForce"); }

DragForce* DragForce::Clone() const { return ENGINE_NEW DragForce(*this); }

void DragForce::Evaluate(float) {
  if (!body) return;
  // The minus sign turns the force against the motion: k 0.5 at velocity (4, -2) gives (-2, 1).
  evaluatedForce = -k * body->GetVelocity();
  evaluatedTorque = -kAngular * body->GetAngularVelocity();
}

void DragForce::Save(Core::File& file) {
  Force::Save(file);
  file.WriteValue(k);
  file.WriteValue(kAngular);
}

// Must read in the order Save writes: base record, k, kAngular.
void DragForce::Load(Core::File& file) {
  Force::Load(file);
  file.ReadValue(k);
  file.ReadValue(kAngular);
}

}  // namespace Physics2D
