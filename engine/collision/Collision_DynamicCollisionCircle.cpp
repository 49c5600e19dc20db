#include "Collision_DynamicCollisionCircle.h"

#include "Core_File.h"
#include "Math_Geometry2D.h"

namespace Collision2D {

LuaScript* DynamicCollisionCircle::GetScript() { return nullptr; }

int DynamicCollisionCircle::VovoToLua(lua_State* L) {
  Math::PushGeometryToLua(L, this, "DynamicCollisionCircle");
  return 1;
}

void DynamicCollisionCircle::Save(Core::File& file) const {
  circles.Save(file);
  file.WriteValue(userId);
}

bool DynamicCollisionCircle::Load(Core::File& file) {
  FlipVariantSet<Math::Circle2D> loaded;
  FlipVariantSet<Math::Circle2D>::Read(file, loaded);
  std::uint32_t loadedUserId = 0;
  file.ReadValue(loadedUserId);
  if (file.HasFailed()) return false;
  circles = loaded;
  userId = loadedUserId;
  return true;
}

}  // namespace Collision2D
