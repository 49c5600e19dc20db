#pragma once

#include "Collision_CollisionAnimation.h"
#include "Collision_OwnedList.h"
#include "Core_Base.h"

struct lua_State;
class LuaScript;

namespace Core {
class File;
}

namespace Collision2D {

// The collision asset of one sprite design: animation k belongs to the
// sprite's animation k. Deleting the actor deletes its animations, their
// frames and the frames' shapes; whoever keeps the actor (the game's
// collision-asset list) deletes the actor alone.
class CollisionActor final : public Core::Base {
 public:
  CollisionActor() = default;
  CollisionActor(const CollisionActor&) = delete;
  CollisionActor& operator=(const CollisionActor&) = delete;

  virtual LuaScript* GetScript();
  virtual int VovoToLua(lua_State* L);

  // Takes ownership of `animation` and appends it. A null animation, or one
  // that an actor already owns, is refused (false) and stays with its owner.
  bool AddCollisionAnimation(CollisionAnimation* animation) { return animations.Add(animation); }

  int GetAnimationCount() const { return animations.Count(); }
  // Null for an index that names no animation.
  CollisionAnimation* GetAnimation(int index) const { return animations.At(index); }
  // Frame `frame` of animation `animation`; null when either index names nothing.
  CollisionFrame* GetFrame(int animation, int frame) const;

  // int32 animation count, then each animation's record.
  void Save(Core::File& file) const { animations.Save(file); }
  // Replaces the animations; on a short or malformed stream returns false
  // and leaves the actor as it was.
  bool Load(Core::File& file) { return animations.Load(file); }

 private:
  OwnedList<CollisionAnimation> animations;
};

}  // namespace Collision2D
