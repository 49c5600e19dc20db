#pragma once

// The collision step benchmark's scene: moving boxes over a static floor plan
// of 30 segments, a floor and two walls, and ledges between the lowest rows of
// boxes, in one layer.
//
// The boxes stand in rows of 50, 40 units apart, filling the area from the
// floor up. Every step each box jumps 12 units down and sideways, or back,
// neighbours sideways towards each other: the boxes of the lowest row reach
// the floor, those above a ledge reach it, and neighbours meet. 17 units of
// travel make 17 of the at most 20 sub-steps, near the narrow phase's
// dearest case. Handing the new positions in is part of a step, as in a game
// step.

#include <cstdint>
#include <memory>
#include <vector>

#include "CollisionLayerTestSupport.h"
#include "Collision_Engine.h"

namespace CollisionTest {

namespace BoxFieldPlan {

using Collision2D::CollisionId;
using Math::Point2D;

constexpr float Left = -1000.0f;
constexpr float Right = 1000.0f;
constexpr float Bottom = -740.0f;
constexpr float Top = 760.0f;
constexpr int CellSize = 100;

constexpr int BoxesPerRow = 50;
constexpr float HalfBox = 10.0f;
constexpr float Spacing = 40.0f;
constexpr float Jump = 12.0f;
constexpr float StepSeconds = 1.0f / 60.0f;
// The first steps grow the cells' lists, the candidate lists and the result
// pools; the timed steps then allocate nothing.
constexpr int WarmUpSteps = 4;

struct Segment {
  Point2D a;
  Point2D b;
};

// 10 floor pieces, 5 pieces of each wall and 10 ledges: a ledge lies 10 units
// below the boxes of one of the rows 1 to 4, as the floor does below row 0,
// and the boxes above it reach it on their way down.
inline std::vector<Segment> FloorPlan() {
  std::vector<Segment> plan;
  for (int k = 0; k < 10; ++k) {
    const float x = Left + 200.0f * static_cast<float>(k);
    plan.push_back({{x, Bottom}, {x + 200.0f, Bottom}});
  }
  for (const float x : {Left, Right}) {
    for (int k = 0; k < 5; ++k) {
      const float y = Bottom + 300.0f * static_cast<float>(k);
      plan.push_back({{x, y}, {x, y + 300.0f}});
    }
  }
  for (int k = 0; k < 10; ++k) {
    const float x = Left + 60.0f + 190.0f * static_cast<float>(k);
    const float y = Bottom + Spacing * static_cast<float>(k % 4 + 1);
    plan.push_back({{x, y}, {x + 120.0f, y}});
  }
  return plan;
}

class BoxField {
 public:
  BoxField(int boxes, std::uint8_t collisionType) {
    // Layer numbers and ids come from process-wide counters: start them afresh
    // so the scene is the same whichever scene ran before it.
    engine.Clear();
    engine.AddLayer();
    engine.SetLayerGrid(0, {Left, Bottom}, static_cast<int>(Right - Left), static_cast<int>(Top - Bottom), CellSize);
    std::uint32_t userId = 1;
    for (const Segment& s : FloorPlan()) engine.AddObject(NewStaticSegment(s.a, s.b, userId++), 0, {});
    for (int k = 0; k < boxes; ++k) {
      const int column = k % BoxesPerRow;
      const int row = k / BoxesPerRow;
      const Point2D base(Left + 20.0f + Spacing * static_cast<float>(column),
                         Bottom + HalfBox + 10.0f + Spacing * static_cast<float>(row));
      const float sideways = column % 2 == 0 ? Jump : -Jump;
      const CollisionId id = engine.AddObject(NewBox(*actor, collisionType), 0, base);
      engine.SetObjectOldPosition(id, base);
      placed.push_back({id, base, Point2D(base.x + sideways, base.y - Jump)});
    }
    for (int k = 0; k < WarmUpSteps; ++k) Step();
  }

  void Step() {
    away = !away;
    for (const Box& box : placed) engine.SetObjectPosition(box.id, away ? box.away : box.base);
    engine.Update(StepSeconds);
  }

  int BoxesInCollision() const {
    int count = 0;
    for (const Box& box : placed) count += engine.ObjectInCollision(box.id) ? 1 : 0;
    return count;
  }

 private:
  struct Box {
    CollisionId id;
    Point2D base;
    Point2D away;
  };

  // Declared first: the engine's objects point into it.
  std::unique_ptr<Collision2D::CollisionActor> actor = MakeActor(BoxFrame(HalfBox));
  Collision2D::CollisionEngine engine;
  std::vector<Box> placed;
  bool away = false;
};

}  // namespace BoxFieldPlan

using BoxFieldPlan::BoxField;

}  // namespace CollisionTest
