#pragma once

#include "Physics_Force.h"

namespace Physics2D {

// A fixed load. Mode 0 pushes with the vector through the centre of mass,
// mode 1 turns with a torque of vector.x, mode 2 pushes at the application
// point and adds the torque of that push about the centre of mass.
class ConstantForce : public Force {
  CORE_DECLARE_CLASS(ConstantForce)

 public:
  enum Mode : std::int32_t { ForceMode = 0, TorqueMode = 1, ForceAtPointMode = 2 };

  ConstantForce();
  ConstantForce(const Math::Vector2D& vector, float timeToLive);

  int VovoToLua(lua_State* L) override;
  ConstantForce* Clone() const override;
  // Any other mode leaves the evaluated values as they were.
  void Evaluate(float dt) override;

  void SetMode(std::int32_t value) { mode = value; }
  std::int32_t GetMode() const { return mode; }

  // The force record, then int32 mode, so that a loaded torque stays a torque.
  void Save(Core::File& file) override;
  void Load(Core::File& file) override;

 private:
  std::int32_t mode = ForceMode;
};

}  // namespace Physics2D
