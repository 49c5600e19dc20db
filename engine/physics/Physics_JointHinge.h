#pragma once

#include "Physics_JointNail.h"

namespace Physics2D {

// A nail whose relative turn is limited to +-angleLimit degrees.
class JointHinge : public JointNail {
  CORE_DECLARE_CLASS(JointHinge)

 public:
  JointHinge() = default;
  JointHinge(const Math::Point2D& anchor, float angleLimit, float factor);

  int VovoToLua(lua_State* L) override;
};

}  // namespace Physics2D
