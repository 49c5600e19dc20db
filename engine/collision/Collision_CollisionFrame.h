#pragma once

#include <cstdint>
#include <memory>

#include "Collision_DynamicCollisionCircle.h"
#include "Collision_DynamicCollisionHotSpot.h"
#include "Collision_DynamicCollisionLineSegment.h"
#include "Collision_FlipVariant.h"
#include "Collision_PoolVector.h"
#include "Collision_QelRect.h"
#include "Core_Base.h"

struct lua_State;
class LuaScript;

namespace Core {
class File;
}

namespace Collision2D {

// The collision shapes of one frame of one sprite animation, in the sprite's
// local coordinates (origin at the middle of its picture, y up). Each shape and
// the bounding rectangle are kept in all four flip variants, computed once when
// added, so a mirrored sprite costs nothing at collision time. The frame owns
// its shapes; dynamic collision objects only point into it.
class CollisionFrame final : public Core::Base {
 public:
  using LineSegmentList = PoolVector<std::unique_ptr<DynamicCollisionLineSegment>>;
  using CircleList = PoolVector<std::unique_ptr<DynamicCollisionCircle>>;
  using HotSpotList = PoolVector<std::unique_ptr<DynamicCollisionHotSpot>>;

  CollisionFrame() = default;
  CollisionFrame(const CollisionFrame&) = delete;
  CollisionFrame& operator=(const CollisionFrame&) = delete;

  virtual LuaScript* GetScript();
  virtual int VovoToLua(lua_State* L);

  void SetBoundingRectangle(const QelRect& rectangle, bool precomputeFlips);
  // Shapes are appended; their order is the order collision results walk them in.
  void AddLineSegment(const Math::Point2D& a, const Math::Point2D& b, std::uint32_t userId, bool precomputeFlips);
  void AddCircle(const Math::Point2D& center, float radius, std::uint32_t userId, bool precomputeFlips);
  void AddHotSpot(const Math::Point2D& point, bool precomputeFlips);

  const QelRect& GetBoundingRectangle(FlipVariant variant) const { return boundingRectangles.Get(variant); }
  const LineSegmentList& GetLineSegments() const { return lineSegments; }
  const CircleList& GetCircles() const { return circles; }
  const HotSpotList& GetHotSpots() const { return hotSpots; }

  // The four rectangles (NoFlip, HVFlip, HFlip, VFlip; 16 float32), then each
  // shape list as an int32 count and the shapes' records.
  void Save(Core::File& file) const;
  // Replaces the frame's contents; on a short or malformed stream returns
  // false and leaves the frame as it was.
  bool Load(Core::File& file);

  // Four rectangles and three empty lists.
  static constexpr int MinimumFileBytes = 4 * 16 + 3 * 4;

 private:
  template <typename Child>
  friend class OwnedList;

  bool Read(Core::File& file);
  void Swap(CollisionFrame& other);

  FlipVariantSet<QelRect> boundingRectangles;
  LineSegmentList lineSegments;
  CircleList circles;
  HotSpotList hotSpots;
  // Set once an animation owns the frame, so no frame is owned (and deleted) twice.
  bool attached = false;
};

}  // namespace Collision2D
