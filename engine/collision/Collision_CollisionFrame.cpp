/*
 * Builds a frame's shapes, stores them and restores them. Each added shape is wrapped with its
 * flip variants and appended to the list of its kind. Saving writes the rectangles, then segments,
 * circles and hot spots, and reading must follow that same order. Loading fills a scratch frame
 * first and swaps it in only when everything was read.
 */
#include "Collision_CollisionFrame.h"

#include <utility>

#include "Core_File.h"
#include "Math_Geometry2D.h"

namespace Collision2D {

namespace {

template <typename Shape>
void SaveShapes(Core::File& file, const PoolVector<std::unique_ptr<Shape>>& shapes) {
  file.WriteValue(static_cast<std::int32_t>(shapes.size()));
  for (const auto& shape : shapes) shape->Save(file);
}

template <typename Shape>
bool ReadShapes(Core::File& file, PoolVector<std::unique_ptr<Shape>>& shapes) {
  std::int32_t count = 0;
  // The count is checked against the record size before the reserve, so a damaged count cannot ask
  // for a huge allocation.
  if (!file.ReadCount(count, Shape::FileBytes)) return false;
  shapes.reserve(static_cast<std::size_t>(count));
  for (std::int32_t i = 0; i < count; ++i) {
    // Held by the smart pointer from the start, so a shape whose record fails to load is freed on
    // the early return.
    std::unique_ptr<Shape> shape(ENGINE_NEW Shape());
    if (!shape->Load(file)) return false;
    shapes.push_back(std::move(shape));
  }
  return true;
}

}  // namespace

LuaScript* CollisionFrame::GetScript() { return nullptr; }

int CollisionFrame::VovoToLua(lua_State* L) {
  Math::PushGeometryToLua(L, this, "CollisionFrame");
  return 1;
}

void CollisionFrame::SetBoundingRectangle(const QelRect& rectangle, bool precomputeFlips) {
  // Replaces the whole variant set, so no flip of an earlier rectangle survives.
  boundingRectangles = FlipVariantSet<QelRect>(rectangle, precomputeFlips);
}

void CollisionFrame::AddLineSegment(const Math::Point2D& a, const Math::Point2D& b, std::uint32_t userId,
                                    bool precomputeFlips) {
  std::unique_ptr<DynamicCollisionLineSegment> shape(
      ENGINE_NEW DynamicCollisionLineSegment(Math::LineSegment2D(a, b), userId, precomputeFlips));
  lineSegments.push_back(std::move(shape));
}

void CollisionFrame::AddCircle(const Math::Point2D& center, float radius, std::uint32_t userId,
                               bool precomputeFlips) {
  std::unique_ptr<DynamicCollisionCircle> shape(
      ENGINE_NEW DynamicCollisionCircle(Math::Circle2D(center, radius), userId, precomputeFlips));
  circles.push_back(std::move(shape));
}

void CollisionFrame::AddHotSpot(const Math::Point2D& point, bool precomputeFlips) {
  std::unique_ptr<DynamicCollisionHotSpot> shape(ENGINE_NEW DynamicCollisionHotSpot(point, precomputeFlips));
  hotSpots.push_back(std::move(shape));
}

void CollisionFrame::Save(Core::File& file) const {
  boundingRectangles.Save(file);
  SaveShapes(file, lineSegments);
  SaveShapes(file, circles);
  SaveShapes(file, hotSpots);
}

bool CollisionFrame::Load(Core::File& file) {
  CollisionFrame loaded;
  if (!loaded.Read(file)) return false;
  Swap(loaded);
  return true;
}

bool CollisionFrame::Read(Core::File& file) {
  // The outcome of the rectangles is taken from the stream's failure state, before any shape count
  // is trusted.
  FlipVariantSet<QelRect>::Read(file, boundingRectangles);
  if (file.HasFailed()) return false;
  return ReadShapes(file, lineSegments) && ReadShapes(file, circles) && ReadShapes(file, hotSpots);
}

// Exchanges the contents only. `attached` stays put, because reloading a frame does not change
// whether an animation owns it.
void CollisionFrame::Swap(CollisionFrame& other) {
  std::swap(boundingRectangles, other.boundingRectangles);
  lineSegments.swap(other.lineSegments);
  circles.swap(other.circles);
  hotSpots.swap(other.hotSpots);
}

}  // namespace Collision2D
