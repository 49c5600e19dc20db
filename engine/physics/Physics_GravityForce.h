#pragma once

#include "Physics_Force.h"

namespace Physics2D {

// Weight: the body's mass times g along a fixed direction.
class GravityForce : public Force {
  CORE_DECLARE_CLASS(GravityForce)

 public:
  GravityForce();
  // The direction is normalised; one too short to normalise is kept as given.
  GravityForce(const Math::Vector2D& direction, float g);

  int VovoToLua(lua_State* L) override;
  GravityForce* Clone() const override;
  // Without a body the evaluated values stay as they were.
  void Evaluate(float dt) override;

  const Math::Vector2D& GetDirection() const { return direction; }
  float GetG() const { return g; }

  // The force record, then f32 direction x, y and f32 g.
  void Save(Core::File& file) override;
  void Load(Core::File& file) override;

 private:
  Math::Vector2D direction;
  float g;
};

}  // namespace Physics2D
