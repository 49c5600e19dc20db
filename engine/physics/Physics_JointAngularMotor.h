#pragma once

#include "Physics_Joint.h"

namespace Physics2D {

// Drives the first body's angular velocity minus the second's towards a
// target, with at most the maximum torque either way. Saved data and scripts
// make motors; it has no type code of its own (0) and no Initialize.
class JointAngularMotor : public Joint {
  CORE_DECLARE_CLASS(JointAngularMotor)

 public:
  // Filled by Load: no rows until then.
  JointAngularMotor();
  // One row; the target in radians per second.
  JointAngularMotor(float target, float maximumTorque);

  int VovoToLua(lua_State* L) override;

  void BuildRows() override;

  float GetTarget() const { return target; }
  float GetMaximumTorque() const { return maximumTorque; }

  void Save(Core::File& file) override;
  void Load(Core::File& file) override;

 private:
  float target = 0.0f;
  float maximumTorque = 0.0f;
};

}  // namespace Physics2D
