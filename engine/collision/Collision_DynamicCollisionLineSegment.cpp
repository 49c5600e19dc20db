#include "Collision_DynamicCollisionLineSegment.h"

#include "Core_File.h"
#include "Math_Geometry2D.h"

namespace Collision2D {

LuaScript* DynamicCollisionLineSegment::GetScript() { return nullptr; }

int DynamicCollisionLineSegment::VovoToLua(lua_State* L) {
  Math::PushGeometryToLua(L, this, "DynamicCollisionLineSegment");
  return 1;
}

void DynamicCollisionLineSegment::Save(Core::File& file) const {
  lineSegments.Save(file);
  file.WriteValue(userId);
}

bool DynamicCollisionLineSegment::Load(Core::File& file) {
  FlipVariantSet<Math::LineSegment2D> loaded;
  FlipVariantSet<Math::LineSegment2D>::Read(file, loaded);
  std::uint32_t loadedUserId = 0;
  file.ReadValue(loadedUserId);
  if (file.HasFailed()) return false;
  lineSegments = loaded;
  userId = loadedUserId;
  return true;
}

}  // namespace Collision2D
