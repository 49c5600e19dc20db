#pragma once

#include <cstdint>

#include "Collision_FlipVariant.h"
#include "Core_Base.h"
#include "Math_Circle2D.h"

struct lua_State;
class LuaScript;

namespace Core {
class File;
}

namespace Collision2D {

// A circle of a collision frame, in the frame's local coordinates and
// its four flip variants, with the label game code tells the circle by.
class DynamicCollisionCircle final : public Core::Base {
 public:
  DynamicCollisionCircle() = default;
  DynamicCollisionCircle(const Math::Circle2D& circle, std::uint32_t userId, bool precomputeFlips)
      : circles(circle, precomputeFlips), userId(userId) {}

  virtual LuaScript* GetScript();
  virtual int VovoToLua(lua_State* L);

  const Math::Circle2D& GetCircle(FlipVariant variant) const { return circles.Get(variant); }
  void SetCircle(FlipVariant variant, const Math::Circle2D& circle) { circles.Set(variant, circle); }
  std::uint32_t GetUserId() const { return userId; }
  void SetUserId(std::uint32_t id) { userId = id; }

  // The four variants (centre x, centre y, radius as float32), then the uint32 user id: 52 bytes.
  void Save(Core::File& file) const;
  bool Load(Core::File& file);

  static constexpr int FileBytes = 52;

 private:
  FlipVariantSet<Math::Circle2D> circles;
  std::uint32_t userId = 0;
};

}  // namespace Collision2D
