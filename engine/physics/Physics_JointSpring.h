#pragma once

#include "Physics_JointNail.h"

namespace Physics2D {

// A nail whose axis row is a damped spring. Saved data and scripts make
// springs; it has no type code of its own (0).
class JointSpring : public JointNail {
  CORE_DECLARE_CLASS(JointSpring)

 public:
  JointSpring() = default;
  JointSpring(const Math::Point2D& anchor, float stiffness, float damping, float factor);

  int VovoToLua(lua_State* L) override;
};

}  // namespace Physics2D
