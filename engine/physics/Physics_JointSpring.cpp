/*
 * Builds a nail with its stiffness and damping set at once; with a stiffness of 0 the axis row
 * stays rigid.
 */
#include "Physics_JointSpring.h"

namespace Physics2D {

CORE_REGISTER_CLASS(JointSpring, "Physics2D::JointSpring")

JointSpring::JointSpring(const Math::Point2D& anchor, float stiffness, float damping, float factor)
    : JointNail(UnknownType, anchor, FullTurn, factor) {
  SetStiffness(stiffness);
  SetDamping(damping);
}

int JointSpring::VovoToLua(lua_State* L) { return PushToLua(L, "JointSpring"); }

}  // namespace Physics2D
