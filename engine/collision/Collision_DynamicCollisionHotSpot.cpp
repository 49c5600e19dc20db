#include "Collision_DynamicCollisionHotSpot.h"

#include "Core_File.h"
#include "Math_Geometry2D.h"

namespace Collision2D {

LuaScript* DynamicCollisionHotSpot::GetScript() { return nullptr; }

int DynamicCollisionHotSpot::VovoToLua(lua_State* L) {
  Math::PushGeometryToLua(L, this, "DynamicCollisionHotSpot");
  return 1;
}

void DynamicCollisionHotSpot::Save(Core::File& file) const { hotSpots.Save(file); }

bool DynamicCollisionHotSpot::Load(Core::File& file) {
  FlipVariantSet<Math::Point2D> loaded;
  FlipVariantSet<Math::Point2D>::Read(file, loaded);
  if (file.HasFailed()) return false;
  hotSpots = loaded;
  return true;
}

}  // namespace Collision2D
