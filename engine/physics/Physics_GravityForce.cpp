/*
 * Evaluates weight from the attached body's current mass, so a change of mass shows in the next
 * update.
 */
#include "Physics_GravityForce.h"

#include "Core_File.h"
#include "Physics_RigidBody.h"

namespace Physics2D {

CORE_REGISTER_CLASS(GravityForce, "Physics2D::GravityForce")

GravityForce::GravityForce() : GravityForce(Math::Vector2D(0.0f, -1.0f), 9.8f) {}

// A time to live of 0 keeps gravity from expiring.
GravityForce::GravityForce(const Math::Vector2D& direction, float g)
    : Force(GravityType, Math::Point2D(), Math::Vector2D(), 0.0f), direction(direction), g(g) {
  this->direction.Normalize();
}

int GravityForce::VovoToLua(lua_State* L) { return PushToLua(L, "GravityForce"); }

GravityForce* GravityForce::Clone() const { return ENGINE_NEW GravityForce(*this); }

void GravityForce::Evaluate(float) {
  if (!body) return;
  const float mass = body->GetMassPropertiesRef().GetMass();
  // With the default direction (0, -1) and g of 9.8, a mass of 2 gives (0, -19.6).
  evaluatedForce = Math::Vector2D(mass * direction.x * g, mass * direction.y * g);
  // Weight acts through the centre of mass, so it has no lever.
  evaluatedTorque = 0.0f;
}

void GravityForce::Save(Core::File& file) {
  Force::Save(file);
  file << direction;
  file.WriteValue(g);
}

void GravityForce::Load(Core::File& file) {
  Force::Load(file);
  file >> direction;
  file.ReadValue(g);
}

}  // namespace Physics2D
