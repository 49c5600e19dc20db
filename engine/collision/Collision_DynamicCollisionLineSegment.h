#pragma once

#include <cstdint>

#include "Collision_FlipVariant.h"
#include "Core_Base.h"
#include "Math_LineSegment2D.h"

struct lua_State;
class LuaScript;

namespace Core {
class File;
}

namespace Collision2D {

// A line segment of a collision frame, in the frame's local coordinates and
// its four flip variants, with the label game code tells the segment by.
class DynamicCollisionLineSegment final : public Core::Base {
 public:
  DynamicCollisionLineSegment() = default;
  DynamicCollisionLineSegment(const Math::LineSegment2D& segment, std::uint32_t userId, bool precomputeFlips)
      : lineSegments(segment, precomputeFlips), userId(userId) {}

  virtual LuaScript* GetScript();
  virtual int VovoToLua(lua_State* L);

  const Math::LineSegment2D& GetLineSegment(FlipVariant variant) const { return lineSegments.Get(variant); }
  void SetLineSegment(FlipVariant variant, const Math::LineSegment2D& segment) { lineSegments.Set(variant, segment); }
  std::uint32_t GetUserId() const { return userId; }
  void SetUserId(std::uint32_t id) { userId = id; }

  // The four variants (four float32 each), then the uint32 user id: 68 bytes.
  void Save(Core::File& file) const;
  bool Load(Core::File& file);

  static constexpr int FileBytes = 68;

 private:
  FlipVariantSet<Math::LineSegment2D> lineSegments;
  std::uint32_t userId = 0;
};

}  // namespace Collision2D
