#include "Collision_CollisionActor.h"

#include "Core_File.h"
#include "Math_Geometry2D.h"

namespace Collision2D {

LuaScript* CollisionActor::GetScript() { return nullptr; }

int CollisionActor::VovoToLua(lua_State* L) {
  Math::PushGeometryToLua(L, this, "CollisionActor");
  return 1;
}

bool CollisionActor::AddCollisionAnimation(CollisionAnimation* animation) {
  if (!animation || animation->attached) return false;
  animations.emplace_back();
  animations.back().reset(animation);
  animation->attached = true;
  return true;
}

CollisionAnimation* CollisionActor::GetAnimation(int index) const {
  if (index < 0 || index >= GetAnimationCount()) return nullptr;
  return animations[static_cast<std::size_t>(index)].get();
}

CollisionFrame* CollisionActor::GetFrame(int animation, int frame) const {
  const CollisionAnimation* found = GetAnimation(animation);
  return found ? found->GetFrame(frame) : nullptr;
}

void CollisionActor::Save(Core::File& file) const {
  file.WriteValue(static_cast<std::int32_t>(animations.size()));
  for (const auto& animation : animations) animation->Save(file);
}

bool CollisionActor::Load(Core::File& file) {
  std::int32_t count = 0;
  if (!file.ReadCount(count, CollisionAnimation::MinimumFileBytes)) return false;
  AnimationList loaded;
  loaded.reserve(static_cast<std::size_t>(count));
  for (std::int32_t i = 0; i < count; ++i) {
    std::unique_ptr<CollisionAnimation> animation(ENGINE_NEW CollisionAnimation());
    if (!animation->Load(file)) return false;
    animation->attached = true;
    loaded.push_back(std::move(animation));
  }
  animations.swap(loaded);
  return true;
}

}  // namespace Collision2D
