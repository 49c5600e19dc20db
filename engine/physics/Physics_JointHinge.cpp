/*
 * Builds the hinge entirely on the nail joint, handing it the hinge type code and angle limit.
 */
#include "Physics_JointHinge.h"

namespace Physics2D {

CORE_REGISTER_CLASS(JointHinge, "Physics2D::JointHinge")

JointHinge::JointHinge(const Math::Point2D& anchor, float angleLimit, float factor)
    : JointNail(HingeType, anchor, angleLimit, factor) {}

int JointHinge::VovoToLua(lua_State* L) { return PushToLua(L, "JointHinge"); }

}  // namespace Physics2D
