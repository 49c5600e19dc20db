// The layer's broad phase: static shapes entered into the grid once, and in
// every step the dynamic objects entered, paired through the cells they
// share, and handed with the nearby statics to the narrow-phase tests.
#include <algorithm>
#include <cmath>
#include <string>

#include "Collision_Layer.h"
#include "Collision_Truncate.h"
#include "Core_Bounds.h"
#include "Core_Report.h"
#include "Math_Geometry2D.h"

namespace Collision2D {

namespace {

// The angle step of the rim walk and where it stops: 361 samples, the angle
// accumulated in single precision and compared in double.
constexpr float RimAngleStep = 0.01745329238474369f;
constexpr double FullTurn = 6.283185307179586;

// Closed bounds: a point on a cell's side is inside that cell.
bool CellHolds(const GridCell& cell, const Math::Point2D& p) {
  return cell.leftEdge.pointA.x <= p.x && p.x <= cell.rightEdge.pointA.x && cell.bottomEdge.pointA.y <= p.y &&
         p.y <= cell.topEdge.pointA.y;
}

bool CrossesSide(const Math::LineSegment2D& segment, const Math::LineSegment2D& side) {
  const int code = Math::ClassifyLineSegments(segment, side);
  return code == Math::Classification::MeetInPoint || code == Math::Classification::Overlapping;
}

bool SegmentTouchesCell(const Math::LineSegment2D& segment, const GridCell& cell) {
  if (CellHolds(cell, segment.pointA) || CellHolds(cell, segment.pointB)) return true;
  return CrossesSide(segment, cell.topEdge) || CrossesSide(segment, cell.leftEdge) ||
         CrossesSide(segment, cell.rightEdge) || CrossesSide(segment, cell.bottomEdge);
}

// [first, last] in ascending order, clamped into 0 .. count - 1; empty
// (first > last) when both ends lie beyond the same side.
void ClampedRange(std::int32_t a, std::int32_t b, std::int32_t count, std::int32_t& first, std::int32_t& last) {
  first = std::max(std::min(a, b), 0);
  last = std::min(std::max(a, b), count - 1);
}

// Which of the pair owns the test, or null: the moved one, else the one
// that updates on idle; the lower slot first each time.
DynamicObject* PairOwner(DynamicObject& lower, DynamicObject& upper) {
  if (lower.HasMoved()) return &lower;
  if (upper.HasMoved()) return &upper;
  if (lower.GetUpdateOnIdle()) return &lower;
  if (upper.GetUpdateOnIdle()) return &upper;
  return nullptr;
}

void TestStatic(DynamicObject& object, const StaticCollisionCircle& circle, std::uint8_t layerNumber) {
  if (object.HasMoved()) {
    object.SweepVsStaticCircle(circle, layerNumber);
  } else {
    object.TestVsStaticCircleAtRest(circle, layerNumber);
  }
}

void TestStatic(DynamicObject& object, const StaticCollisionLineSegment& segment, std::uint8_t layerNumber) {
  if (object.HasMoved()) {
    object.SweepVsStaticLineSegment(segment, layerNumber);
  } else {
    object.TestVsStaticLineSegmentAtRest(segment, layerNumber);
  }
}

// The statics one cell lists, each tested unless already marked or of a
// depth the object does not collide with. An object in rectangle mode marks
// them without a test: collision type 0 gets no static results.
template <typename Shape>
void TestListedStatics(DynamicObject& object, const IdList& ids, const SlotArray<Shape>& statics,
                       std::uint8_t layerNumber) {
  for (std::int32_t k = 0; k < ids.GetCount(); ++k) {
    Shape* shape = statics.Get(ids[k]);
    if (!shape || shape->IsTested() || !object.GetCanCollid(shape->GetZCollision())) continue;
    if (object.GetCollisionType() != 0) TestStatic(object, *shape, layerNumber);
    shape->SetTested(true);
  }
}

}  // namespace

// Only the cells the circumference crosses receive the circle: an object
// wholly inside a large circle, away from its rim, never meets it.
void CollisionLayer::EnterStaticShape(std::int32_t slot, const StaticCollisionCircle& shape) {
  const Math::Circle2D* circle = shape.GetCircle();
  if (!circle) return;
  const float cx = circle->center.x - grid.GetOrigin().x;
  const float cy = circle->center.y - grid.GetOrigin().y;
  const float cell = grid.GetCellSize();
  bool first = true;
  std::int32_t lastColumn = 0;
  std::int32_t lastRow = 0;
  for (float a = 0.0f; static_cast<double>(a) < FullTurn; a += RimAngleStep) {
    // Whole units first, rounded half up, then the cell.
    const std::int32_t x = Truncate(cx + std::cos(a) * circle->radius + 0.5f);
    const std::int32_t y = Truncate(cy + std::sin(a) * circle->radius + 0.5f);
    const std::int32_t column = Truncate(static_cast<float>(x) / cell);
    const std::int32_t row = Truncate(static_cast<float>(y) / cell);
    if (!first && column == lastColumn && row == lastRow) continue;
    grid.AddStaticCircle(column, row, slot);
    first = false;
    lastColumn = column;
    lastRow = row;
  }
}

void CollisionLayer::EnterStaticShape(std::int32_t slot, const StaticCollisionLineSegment& shape) {
  // A static segment may be added, or copied, before it has its segment: like
  // a circle without its circle it is in no cell.
  const Math::LineSegment2D* world = shape.GetLineSegment();
  if (!world || !grid.HasCells()) return;
  const Math::LineSegment2D segment(world->pointA - grid.GetOrigin(), world->pointB - grid.GetOrigin());
  const float cell = grid.GetCellSize();
  std::int32_t firstColumn = 0;
  std::int32_t lastColumn = 0;
  std::int32_t firstRow = 0;
  std::int32_t lastRow = 0;
  ClampedRange(Truncate(segment.pointA.x / cell), Truncate(segment.pointB.x / cell), grid.GetColumns(), firstColumn,
               lastColumn);
  ClampedRange(Truncate(segment.pointA.y / cell), Truncate(segment.pointB.y / cell), grid.GetRows(), firstRow,
               lastRow);
  for (std::int32_t column = firstColumn; column <= lastColumn; ++column) {
    for (std::int32_t row = firstRow; row <= lastRow; ++row) {
      if (SegmentTouchesCell(segment, *grid.CellAt(column, row))) grid.AddStaticLineSegment(column, row, slot);
    }
  }
}

// The order of the passes matters: every object is refreshed and every tile
// map updated before any object is paired, every pair is tested before the
// statics and tile maps, and poses are committed last so that the next step
// sweeps from this step's end. Statics and tile maps write to pools of their
// own, so all objects meet the statics before any meets a tile map.
void CollisionLayer::Update(float dt, PairAllowance& allowance) {
  RefreshObjects();
  tileMaps.ForEach([dt](std::int32_t, TileMap& map) { map.Update(dt); });
  EnterDynamicObjects();
  CollectCandidates(allowance);
  TestPairs();
  dynamicObjects.ForEach([this](std::int32_t, DynamicObject& object) {
    if (object.GetCollisionFrame()) TestStatics(object);
  });
  if (tileMaps.GetNext() > 1) TestTileMaps();
  CommitPoses();
}

void CollisionLayer::Update(float dt) {
  PairAllowance allowance;
  Update(dt, allowance);
}

// An object without a frame takes part in nothing after this.
void CollisionLayer::RefreshObjects() {
  dynamicObjects.ForEach([](std::int32_t, DynamicObject& object) { object.Refresh(); });
}

// Slots are entered in ascending order, so every cell lists them ascending.
void CollisionLayer::EnterDynamicObjects() {
  grid.ForEachCell([](GridCell& cell) { cell.dynamicObjects.Clear(); });
  const bool hasCells = grid.HasCells();
  dynamicObjects.ForEach([this, hasCells](std::int32_t slot, DynamicObject& object) {
    if (!object.GetCollisionFrame()) return;
    const QelRect& swept = object.GetSweptBoundingRectangle();
    std::int32_t firstColumn = 0;
    std::int32_t lastColumn = 0;
    std::int32_t firstRow = 0;
    std::int32_t lastRow = 0;
    grid.GetCell(swept.left, swept.bottom, firstColumn, firstRow);
    grid.GetCell(swept.right, swept.top, lastColumn, lastRow);
    object.SetCellRange(firstColumn, lastColumn, firstRow, lastRow);
    if (!hasCells) return;
    for (std::int32_t column = firstColumn; column <= lastColumn; ++column) {
      for (std::int32_t row = firstRow; row <= lastRow; ++row) grid.AddDynamicObject(column, row, slot);
    }
  });
}

// Cells in the grid's own order, column by column, each row of a column in
// turn: the pairs tested before a bound is met are those an unbounded step
// tests first.
void CollisionLayer::CollectCandidates(PairAllowance& allowance) {
  const std::int32_t rows = grid.GetRows();
  std::int32_t column = 0;
  std::int32_t row = 0;
  grid.ForEachCell([&](const GridCell& cell) {
    PairCell(cell.dynamicObjects, column, row, allowance);
    if (++row < rows) return;
    row = 0;
    ++column;
  });
}

// Only the lower slot's can-collide flag is asked. A pair whose objects
// share several cells is tested in the first of them in the grid's order,
// the corner of their cell ranges' overlap nearest the grid's origin, so
// that it is tested once and no candidate list is searched. Every pair of
// the cell is counted as tested, every candidate as handed on; a bound is
// met when a pair past it would be.
void CollisionLayer::PairCell(const IdList& cell, std::int32_t column, std::int32_t row, PairAllowance& allowance) {
  const std::int32_t count = cell.GetCount();
  for (std::int32_t i = 0; i + 1 < count; ++i) {
    const std::int64_t pairs = count - 1 - i;
    if (pairs > allowance.tested) return MeetPairBounds(allowance);
    allowance.tested -= pairs;
    DynamicObject& lower = *dynamicObjects.Get(cell[i]);
    for (std::int32_t j = i + 1; j < count; ++j) {
      DynamicObject& upper = *dynamicObjects.Get(cell[j]);
      if (!lower.GetCanCollid(upper.GetZCollision())) continue;
      if (!RectanglesOverlap(lower.GetSweptBoundingRectangle(), upper.GetSweptBoundingRectangle())) continue;
      if (std::max(lower.GetFirstColumn(), upper.GetFirstColumn()) != column ||
          std::max(lower.GetFirstRow(), upper.GetFirstRow()) != row) {
        continue;
      }
      DynamicObject* owner = PairOwner(lower, upper);
      if (!owner) continue;
      if (allowance.handed == 0) return MeetPairBounds(allowance);
      --allowance.handed;
      owner->AppendCandidate(owner == &lower ? cell[j] : cell[i]);
    }
  }
}

void CollisionLayer::MeetPairBounds(PairAllowance& allowance) {
  allowance.tested = 0;
  allowance.handed = 0;
  if (pairBoundsSaid) return;
  pairBoundsSaid = true;
  Core::Report(Core::String("Collision layer " + std::to_string(layerNumber) + ": its objects share grid cells in " +
                            "more than " + std::to_string(Core::MaxBroadPhasePairs) + " pairs, or meet in more than " +
                            std::to_string(Core::MaxNarrowPhasePairs) +
                            ", a step; the pairs past those go untested that step"));
}

void CollisionLayer::TestPairs() {
  dynamicObjects.ForEach([this](std::int32_t, DynamicObject& object) {
    if (!object.GetCollisionFrame()) return;
    for (std::int32_t k = 0; k < object.GetCandidatesCount(); ++k) {
      if (DynamicObject* other = dynamicObjects.Get(object.GetCandidate(k))) {
        object.DispatchPairTest(*other, layerNumber);
      }
    }
  });
}

// A moved object sweeps against the statics of the cells it covers, an idle
// one that updates on idle is tested where it stands, any other is left
// alone. Each static is tested once per object, however many cells they
// share.
void CollisionLayer::TestStatics(DynamicObject& object) {
  if (!object.HasMoved() && !object.GetUpdateOnIdle()) return;
  ClearTestedMarks();
  if (!grid.HasCells()) return;
  for (std::int32_t column = object.GetFirstColumn(); column <= object.GetLastColumn(); ++column) {
    for (std::int32_t row = object.GetFirstRow(); row <= object.GetLastRow(); ++row) {
      const GridCell* cell = grid.CellAt(column, row);
      if (!cell) continue;
      TestListedStatics(object, cell->staticCircles, staticCircles, layerNumber);
      TestListedStatics(object, cell->staticLineSegments, staticLineSegments, layerNumber);
    }
  }
}

// Moved or not, and in either collision type: a tile map tests every live
// object that collides with its depth and whose swept rectangle reaches it.
void CollisionLayer::TestTileMaps() {
  dynamicObjects.ForEach([this](std::int32_t, DynamicObject& object) {
    if (!object.GetCollisionFrame()) return;
    const QelRect& swept = object.GetSweptBoundingRectangle();
    tileMaps.ForEach([&](std::int32_t, TileMap& map) {
      if (!object.GetCanCollid(map.GetZCollision())) return;
      if (!RectanglesOverlap(map.GetCurrentBoundingRectangle(), swept)) return;
      map.TestObject(object, layerNumber);
    });
  });
}

void CollisionLayer::ClearTestedMarks() {
  staticCircles.ForEach([](std::int32_t, StaticCollisionCircle& circle) { circle.SetTested(false); });
  staticLineSegments.ForEach([](std::int32_t, StaticCollisionLineSegment& segment) { segment.SetTested(false); });
}

void CollisionLayer::CommitPoses() {
  dynamicObjects.ForEach([](std::int32_t, DynamicObject& object) {
    if (object.GetCollisionFrame()) object.CommitPose();
  });
}

}  // namespace Collision2D
