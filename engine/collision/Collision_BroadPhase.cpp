// The layer's broad phase: static shapes entered into the grid once, and in
// every step the dynamic objects entered, paired through the cells they
// share, and handed with the nearby statics to the narrow-phase tests.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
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

bool CanOwnPairs(const DynamicObject& object) { return object.HasMoved() || object.GetUpdateOnIdle(); }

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
// depth the object does not collide with, while `left` lasts. An object in
// rectangle mode marks them without a test: collision type 0 gets no static
// results.
template <typename Shape>
void TestListedStatics(DynamicObject& object, const IdList& ids, const SlotArray<Shape>& statics,
                       std::uint8_t layerNumber, std::vector<std::int32_t>& marked, std::int32_t& left) {
  const std::int32_t count = std::min(ids.GetCount(), left);
  left -= count;
  for (std::int32_t k = 0; k < count; ++k) {
    Shape* shape = statics.Get(ids[k]);
    if (!shape || shape->IsTested() || !object.GetCanCollid(shape->GetZCollision())) continue;
    if (object.GetCollisionType() != 0) TestStatic(object, *shape, layerNumber);
    shape->SetTested(true);
    marked.push_back(ids[k]);
  }
}

// The pair's owner when the two meet in this cell, or null. Only the lower
// slot's can-collide flag is asked. A pair whose objects share several
// cells is tested in the first of them in the grid's order, the corner of
// their cell ranges' overlap nearest the grid's origin, so that it is tested
// once and no candidate list is searched.
DynamicObject* MeetingOwner(DynamicObject& lower, DynamicObject& upper, std::int32_t column, std::int32_t row) {
  DynamicObject* owner = PairOwner(lower, upper);
  if (!owner || !lower.GetCanCollid(upper.GetZCollision())) return nullptr;
  if (!RectanglesOverlap(lower.GetSweptBoundingRectangle(), upper.GetSweptBoundingRectangle())) return nullptr;
  if (std::max(lower.GetFirstColumn(), upper.GetFirstColumn()) != column ||
      std::max(lower.GetFirstRow(), upper.GetFirstRow()) != row) {
    return nullptr;
  }
  return owner;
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
// own, so all objects meet the statics before any meets a tile map. Layers
// never see each other's objects, so the engine may run every layer's first
// half before any layer's second.
void CollisionLayer::FindPairs(float dt, CrowdShares& shares) {
  RefreshObjects();
  tileMaps.ForEach([dt](std::int32_t, TileMap& map) { map.Update(dt); });
  EnterDynamicObjects(shares);
  CollectPairs();
  for (FoundPair& pair : foundPairs) {
    pair.crowding = std::max(pairCounts[static_cast<std::size_t>(pair.owner)],
                             pairCounts[static_cast<std::size_t>(pair.other)]);
    shares.NotePair(pair.crowding);
  }
}

void CollisionLayer::TestFound(CrowdShares& shares) {
  HandOnPairs(shares);
  TestPairs();
  dynamicObjects.ForEach([this, &shares](std::int32_t slot, DynamicObject& object) {
    if (object.GetCollisionFrame()) TestStatics(slot, object, shares);
  });
  if (tileMaps.GetNext() > 1) TestTileMaps();
  CommitPoses();
}

void CollisionLayer::Update(float dt) {
  ownShares.Begin();
  FindPairs(dt, ownShares);
  ownShares.Settle();
  TestFound(ownShares);
}

// An object without a frame takes part in nothing after this.
void CollisionLayer::RefreshObjects() {
  dynamicObjects.ForEach([](std::int32_t, DynamicObject& object) { object.Refresh(); });
}

// Slots are entered in ascending order, so every cell lists them ascending.
// An object that sweeps or is tested against statics asks for as many
// sweeps as the statics lists of its cells hold entries, each counted
// however many of its cells share it: what TestStatics walks.
void CollisionLayer::EnterDynamicObjects(CrowdShares& shares) {
  grid.ForEachCell([](GridCell& cell) { cell.dynamicObjects.Clear(); });
  staticDemands.assign(static_cast<std::size_t>(dynamicObjects.GetNext()), 0);
  const bool hasCells = grid.HasCells();
  const bool hasStatics = staticCircles.GetNext() > 1 || staticLineSegments.GetNext() > 1;
  dynamicObjects.ForEach([&](std::int32_t slot, DynamicObject& object) {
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
    const bool asks = hasStatics && CanOwnPairs(object);
    std::int64_t demand = 0;
    for (std::int32_t column = firstColumn; column <= lastColumn; ++column) {
      for (std::int32_t row = firstRow; row <= lastRow; ++row) {
        GridCell& cell = *grid.CellAt(column, row);
        cell.dynamicObjects.Append(slot);
        if (asks) demand += cell.staticCircles.GetCount() + cell.staticLineSegments.GetCount();
      }
    }
    if (!asks) return;
    const auto bounded = static_cast<std::int32_t>(std::min<std::int64_t>(demand, INT32_MAX));
    staticDemands[static_cast<std::size_t>(slot)] = bounded;
    shares.NoteStaticDemand(bounded);
  });
}

// Cells in the grid's own order, column by column, each row of a column in
// turn, and each cell's pairs in the order of its list (a swept cell's in
// the order its sweep meets them): the order in which the pairs are handed
// on, whatever a crowd leaves out.
void CollisionLayer::CollectPairs() {
  foundPairs.clear();
  pairCounts.assign(static_cast<std::size_t>(dynamicObjects.GetNext()), 0);
  crowdLeftPairs = false;
  const std::int32_t rows = grid.GetRows();
  std::int32_t column = 0;
  std::int32_t row = 0;
  grid.ForEachCell([&](const GridCell& cell) {
    const std::int32_t count = cell.dynamicObjects.GetCount();
    if (count > SweptCellObjects) {
      SweepCell(cell.dynamicObjects, column, row);
    } else if (count > 1) {
      PairCell(cell.dynamicObjects, column, row);
    }
    if (++row < rows) return;
    row = 0;
    ++column;
  });
}

void CollisionLayer::PairCell(const IdList& cell, std::int32_t column, std::int32_t row) {
  const std::int32_t count = cell.GetCount();
  for (std::int32_t i = 0; i + 1 < count; ++i) {
    DynamicObject& lower = *dynamicObjects.Get(cell[i]);
    for (std::int32_t j = i + 1; j < count; ++j) {
      FindPair(cell[i], lower, cell[j], *dynamicObjects.Get(cell[j]), column, row);
    }
  }
}

// The cell's objects in order along the side their rectangles spread over
// most, each tested against the next ones it overlaps there until it takes
// part in its most pairs: objects that stand apart along it, as those
// clamped into a border cell from beyond the grid do, are never paired. An
// object that more than CrowdedCellNeighbours overlap there stands in a
// crowd: it is tested against its CrowdNeighbours nearest of them alone,
// and counts as taking part in its most pairs, so that what its crowd
// costs is served last. The pairs go in the order the sweep meets them. A
// cell where nothing moved or updates on idle holds no pair to find. A
// rectangle that is not well formed along the side is taken to cover all of
// it; one with no number there overlaps nothing.
void CollisionLayer::SweepCell(const IdList& cell, std::int32_t column, std::int32_t row) {
  const std::int32_t count = cell.GetCount();
  float lowestX = std::numeric_limits<float>::infinity();
  float highestX = -lowestX;
  float lowestY = lowestX;
  float highestY = -lowestX;
  bool anyOwns = false;
  for (std::int32_t k = 0; k < count; ++k) {
    const DynamicObject& object = *dynamicObjects.Get(cell[k]);
    const QelRect& swept = object.GetSweptBoundingRectangle();
    lowestX = std::min(lowestX, swept.left);
    highestX = std::max(highestX, swept.left);
    lowestY = std::min(lowestY, swept.bottom);
    highestY = std::max(highestY, swept.bottom);
    anyOwns = anyOwns || CanOwnPairs(object);
  }
  if (!anyOwns) return;
  const bool alongX = !(highestY - lowestY > highestX - lowestX);
  sweepEntries.clear();
  for (std::int32_t k = 0; k < count; ++k) {
    DynamicObject* object = dynamicObjects.Get(cell[k]);
    const QelRect& swept = object->GetSweptBoundingRectangle();
    SweepEntry entry{alongX ? swept.left : swept.bottom, alongX ? swept.right : swept.top, object, cell[k],
                     CanOwnPairs(*object)};
    if (std::isnan(entry.low) || std::isnan(entry.high)) continue;
    if (entry.low > entry.high) {
      entry.low = -std::numeric_limits<float>::infinity();
      entry.high = std::numeric_limits<float>::infinity();
    }
    sweepEntries.push_back(entry);
  }
  // Slots stand for places: a cell lists its objects in ascending slots.
  std::sort(sweepEntries.begin(), sweepEntries.end(), [](const SweepEntry& a, const SweepEntry& b) {
    return a.low < b.low || (a.low == b.low && a.slot < b.slot);
  });
  const auto entries = static_cast<std::int32_t>(sweepEntries.size());
  for (std::int32_t i = 0; i < entries; ++i) {
    const SweepEntry& near = sweepEntries[static_cast<std::size_t>(i)];
    std::int32_t& nearCount = pairCounts[static_cast<std::size_t>(near.slot)];
    const bool inACrowd = i + Core::CrowdedCellNeighbours + 1 < entries &&
                          sweepEntries[static_cast<std::size_t>(i + Core::CrowdedCellNeighbours + 1)].low <= near.high;
    const std::int32_t last = inACrowd ? i + Core::CrowdNeighbours : entries - 1;
    for (std::int32_t j = i + 1; j <= last && sweepEntries[static_cast<std::size_t>(j)].low <= near.high; ++j) {
      const SweepEntry& far = sweepEntries[static_cast<std::size_t>(j)];
      if (!near.owns && !far.owns) continue;
      const SweepEntry& lower = near.slot < far.slot ? near : far;
      const SweepEntry& upper = near.slot < far.slot ? far : near;
      if (FindPair(lower.slot, *lower.object, upper.slot, *upper.object, column, row) == Finding::Crowded &&
          nearCount == Core::PairsPerObject) {
        break;
      }
    }
    if (inACrowd) {
      // The crowd leaves a pair untested when its next neighbour would
      // have made one.
      const SweepEntry& next = sweepEntries[static_cast<std::size_t>(last + 1)];
      const SweepEntry& lower = near.slot < next.slot ? near : next;
      const SweepEntry& upper = near.slot < next.slot ? next : near;
      if (MeetingOwner(*lower.object, *upper.object, column, row)) crowdLeftPairs = true;
      nearCount = Core::PairsPerObject;
    }
  }
}

CollisionLayer::Finding CollisionLayer::FindPair(std::int32_t lowerSlot, DynamicObject& lower,
                                                 std::int32_t upperSlot, DynamicObject& upper, std::int32_t column,
                                                 std::int32_t row) {
  DynamicObject* owner = MeetingOwner(lower, upper, column, row);
  if (!owner) return Finding::None;
  std::int32_t& lowerCount = pairCounts[static_cast<std::size_t>(lowerSlot)];
  std::int32_t& upperCount = pairCounts[static_cast<std::size_t>(upperSlot)];
  if (lowerCount == Core::PairsPerObject || upperCount == Core::PairsPerObject) {
    crowdLeftPairs = true;
    return Finding::Crowded;
  }
  ++lowerCount;
  ++upperCount;
  foundPairs.push_back(owner == &lower ? FoundPair{lowerSlot, upperSlot, 0} : FoundPair{upperSlot, lowerSlot, 0});
  return Finding::Found;
}

void CollisionLayer::HandOnPairs(CrowdShares& shares) {
  for (const FoundPair& pair : foundPairs) {
    if (!shares.TakePair(pair.crowding)) {
      crowdLeftPairs = true;
      continue;
    }
    dynamicObjects.Get(pair.owner)->AppendCandidate(pair.other);
  }
  if (crowdLeftPairs) SayCrowdLeftPairs();
}

void CollisionLayer::SayCrowdLeftPairs() {
  if (crowdPairsSaid) return;
  crowdPairsSaid = true;
  Core::Report(Core::String("Collision layer " + std::to_string(layerNumber) +
                            ": a crowd of its objects meets in more pairs than a step tests (" +
                            std::to_string(Core::PairsPerObject) + " an object, " +
                            std::to_string(Core::MaxNarrowPhasePairs) +
                            " a step, all layers together); the pairs of its most crowded objects past those go "
                            "untested that step"));
}

void CollisionLayer::SayCrowdLeftStatics() {
  if (crowdStaticsSaid) return;
  crowdStaticsSaid = true;
  Core::Report(Core::String("Collision layer " + std::to_string(layerNumber) +
                            ": a crowd of its objects meets more static shapes than a step sweeps against (" +
                            std::to_string(Core::MaxStaticSweeps) +
                            ", all layers together); the shapes past those go unswept by its most crowded objects "
                            "that step"));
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
// share. An object walks as many entries of its cells' lists as its share
// of the step's sweeps: all of them unless it stands in a crowd.
void CollisionLayer::TestStatics(std::int32_t slot, DynamicObject& object, CrowdShares& shares) {
  if (!CanOwnPairs(object)) return;
  ClearTestedMarks();
  if (!grid.HasCells()) return;
  const std::int32_t demand = staticDemands[static_cast<std::size_t>(slot)];
  std::int32_t left = shares.TakeStatics(demand);
  if (left < demand) SayCrowdLeftStatics();
  for (std::int32_t column = object.GetFirstColumn(); column <= object.GetLastColumn() && left > 0; ++column) {
    for (std::int32_t row = object.GetFirstRow(); row <= object.GetLastRow() && left > 0; ++row) {
      const GridCell* cell = grid.CellAt(column, row);
      if (!cell) continue;
      TestListedStatics(object, cell->staticCircles, staticCircles, layerNumber, markedCircles, left);
      TestListedStatics(object, cell->staticLineSegments, staticLineSegments, layerNumber, markedLineSegments, left);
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

// Only the marks the last object set, unless a shape came in marked.
void CollisionLayer::ClearTestedMarks() {
  if (marksListed) {
    for (const std::int32_t slot : markedCircles) {
      if (StaticCollisionCircle* circle = staticCircles.Get(slot)) circle->SetTested(false);
    }
    for (const std::int32_t slot : markedLineSegments) {
      if (StaticCollisionLineSegment* segment = staticLineSegments.Get(slot)) segment->SetTested(false);
    }
  } else {
    staticCircles.ForEach([](std::int32_t, StaticCollisionCircle& circle) { circle.SetTested(false); });
    staticLineSegments.ForEach([](std::int32_t, StaticCollisionLineSegment& segment) { segment.SetTested(false); });
    marksListed = true;
  }
  markedCircles.clear();
  markedLineSegments.clear();
}

void CollisionLayer::CommitPoses() {
  dynamicObjects.ForEach([](std::int32_t, DynamicObject& object) {
    if (object.GetCollisionFrame()) object.CommitPose();
  });
}

}  // namespace Collision2D
