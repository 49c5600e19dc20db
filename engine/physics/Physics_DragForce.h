#pragma once

#include "Physics_Force.h"

namespace Physics2D {

// Linear drag against the body's world velocity and its turning. The angular
// part works on degrees per second, so k angular is per degree.
class DragForce : public Force {
  CORE_DECLARE_CLASS(DragForce)

 public:
  DragForce();
  DragForce(float k, float kAngular);

  int VovoToLua(lua_State* L) override;
  DragForce* Clone() const override;
  // Without a body the evaluated values stay as they were.
  void Evaluate(float dt) override;

  float GetK() const { return k; }
  float GetKAngular() const { return kAngular; }

  // The force record, then f32 k and f32 k angular.
  void Save(Core::File& file) override;
  void Load(Core::File& file) override;

 private:
  float k;
  float kAngular;
};

}  // namespace Physics2D
