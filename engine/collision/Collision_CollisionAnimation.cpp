#include "Collision_CollisionAnimation.h"

#include "Core_File.h"
#include "Math_Geometry2D.h"

namespace Collision2D {

LuaScript* CollisionAnimation::GetScript() { return nullptr; }

int CollisionAnimation::VovoToLua(lua_State* L) {
  Math::PushGeometryToLua(L, this, "CollisionAnimation");
  return 1;
}

bool CollisionAnimation::AddCollisionFrame(CollisionFrame* frame) {
  if (!frame || frame->attached) return false;
  frames.emplace_back();
  frames.back().reset(frame);
  frame->attached = true;
  return true;
}

CollisionFrame* CollisionAnimation::GetFrame(int index) const {
  if (index < 0 || index >= GetFrameCount()) return nullptr;
  return frames[static_cast<std::size_t>(index)].get();
}

void CollisionAnimation::Save(Core::File& file) const {
  file.WriteValue(static_cast<std::int32_t>(frames.size()));
  for (const auto& frame : frames) frame->Save(file);
}

bool CollisionAnimation::Load(Core::File& file) {
  std::int32_t count = 0;
  if (!file.ReadCount(count, CollisionFrame::MinimumFileBytes)) return false;
  FrameList loaded;
  loaded.reserve(static_cast<std::size_t>(count));
  for (std::int32_t i = 0; i < count; ++i) {
    std::unique_ptr<CollisionFrame> frame(ENGINE_NEW CollisionFrame());
    if (!frame->Load(file)) return false;
    frame->attached = true;
    loaded.push_back(std::move(frame));
  }
  frames.swap(loaded);
  return true;
}

}  // namespace Collision2D
