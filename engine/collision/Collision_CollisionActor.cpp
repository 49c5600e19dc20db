/*
 * Gives the actor its Lua side and a two-step frame lookup.
 */
#include "Collision_CollisionActor.h"

#include "Math_Geometry2D.h"

namespace Collision2D {

LuaScript* CollisionActor::GetScript() { return nullptr; }

int CollisionActor::VovoToLua(lua_State* L) {
  Math::PushGeometryToLua(L, this, "CollisionActor");
  return 1;
}

CollisionFrame* CollisionActor::GetFrame(int animation, int frame) const {
  // A bad animation index ends here, before any frame is asked for.
  const CollisionAnimation* found = GetAnimation(animation);
  return found ? found->GetFrame(frame) : nullptr;
}

}  // namespace Collision2D
