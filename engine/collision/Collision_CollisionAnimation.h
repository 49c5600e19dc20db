#pragma once

#include "Collision_CollisionFrame.h"
#include "Collision_OwnedList.h"
#include "Core_Base.h"

struct lua_State;
class LuaScript;

namespace Core {
class File;
}

namespace Collision2D {

// The collision frames of one sprite animation; frame k belongs to picture k.
// The animation owns its frames and deletes them with itself.
class CollisionAnimation final : public Core::Base {
 public:
  CollisionAnimation() = default;
  CollisionAnimation(const CollisionAnimation&) = delete;
  CollisionAnimation& operator=(const CollisionAnimation&) = delete;

  virtual LuaScript* GetScript();
  virtual int VovoToLua(lua_State* L);

  // Takes ownership of `frame` and appends it. A null frame, or one that an
  // animation already owns, is refused (false) and stays with its owner.
  bool AddCollisionFrame(CollisionFrame* frame) { return frames.Add(frame); }

  int GetFrameCount() const { return frames.Count(); }
  // Null for an index that names no frame.
  CollisionFrame* GetFrame(int index) const { return frames.At(index); }

  // int32 frame count, then each frame's record.
  void Save(Core::File& file) const { frames.Save(file); }
  // Replaces the frames; on a short or malformed stream returns false and
  // leaves the animation as it was.
  bool Load(Core::File& file) { return frames.Load(file); }

  static constexpr int MinimumFileBytes = 4;

 private:
  template <typename Child>
  friend class OwnedList;

  OwnedList<CollisionFrame> frames;
  // Set once an actor owns the animation.
  bool attached = false;
};

}  // namespace Collision2D
