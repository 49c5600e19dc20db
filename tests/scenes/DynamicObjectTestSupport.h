#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "Collision_CollisionActor.h"
#include "Collision_DynamicObject.h"

namespace CollisionTest {

struct SegmentSpec {
  Math::Point2D a;
  Math::Point2D b;
  std::uint32_t userId = 0;
};

struct CircleSpec {
  Math::Point2D center;
  float radius = 1.0f;
  std::uint32_t userId = 0;
};

// One collision frame as the shape builders would make it (flips precomputed).
struct FrameSpec {
  Collision2D::QelRect bounds{10, -10, 10, -10};
  std::vector<SegmentSpec> segments;
  std::vector<CircleSpec> circles;
  std::vector<Math::Point2D> hotSpots;
};

// A frame of these segments and circles only, with the default bounds.
inline FrameSpec Shapes(std::vector<SegmentSpec> segments, std::vector<CircleSpec> circles = {}) {
  FrameSpec frame;
  frame.segments = std::move(segments);
  frame.circles = std::move(circles);
  return frame;
}

inline Collision2D::CollisionFrame* MakeFrame(const FrameSpec& spec) {
  auto* frame = new Collision2D::CollisionFrame();
  frame->SetBoundingRectangle(spec.bounds, true);
  for (const SegmentSpec& s : spec.segments) frame->AddLineSegment(s.a, s.b, s.userId, true);
  for (const CircleSpec& c : spec.circles) frame->AddCircle(c.center, c.radius, c.userId, true);
  for (const Math::Point2D& p : spec.hotSpots) frame->AddHotSpot(p, true);
  return frame;
}

// Animation k holds the frames of animations[k].
inline std::unique_ptr<Collision2D::CollisionActor> MakeActor(const std::vector<std::vector<FrameSpec>>& animations) {
  auto actor = std::make_unique<Collision2D::CollisionActor>();
  for (const auto& frames : animations) {
    auto* animation = new Collision2D::CollisionAnimation();
    for (const FrameSpec& spec : frames) animation->AddCollisionFrame(MakeFrame(spec));
    actor->AddCollisionAnimation(animation);
  }
  return actor;
}

inline std::unique_ptr<Collision2D::CollisionActor> MakeActor(const FrameSpec& only) { return MakeActor({{only}}); }

// An object attached to `actor` at animation 0, frame 0, in `type`, whose step
// runs from (from, fromDegrees) to (to, toDegrees), refreshed.
inline void PlaceForStep(Collision2D::DynamicObject& object, Math::Point2D from, float fromDegrees, Math::Point2D to,
                         float toDegrees) {
  object.SetOldPosition(from);
  object.SetOldOrientation(fromDegrees);
  object.SetPosition(to);
  object.SetOrientation(toDegrees);
  object.Refresh();
}

// Keeps the process-wide sub-step bound as a test found it.
class MaximumInterpolationGuard {
 public:
  MaximumInterpolationGuard() : saved(Collision2D::DynamicObject::GetMaximumInterpolationValue()) {
    Collision2D::DynamicObject::SetMaximumInterpolationValue(
        Collision2D::DynamicObject::DefaultMaximumInterpolationValue);
  }
  ~MaximumInterpolationGuard() { Collision2D::DynamicObject::SetMaximumInterpolationValue(saved); }
  MaximumInterpolationGuard(const MaximumInterpolationGuard&) = delete;
  MaximumInterpolationGuard& operator=(const MaximumInterpolationGuard&) = delete;

 private:
  std::int32_t saved;
};

}  // namespace CollisionTest
