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

// One static of a cell's list, tested unless already marked or of a depth
// the object does not collide with. An object in rectangle mode marks it
// without a test: collision type 0 gets no static results.
template <typename Shape>
void TestListedStatic(DynamicObject& object, std::int32_t slot, const SlotArray<Shape>& statics,
                      std::uint8_t layerNumber, std::vector<std::int32_t>& marked) {
  Shape* shape = statics.Get(slot);
  if (!shape || shape->IsTested() || !object.GetCanCollid(shape->GetZCollision())) return;
  if (object.GetCollisionType() != 0) TestStatic(object, *shape, layerNumber);
  shape->SetTested(true);
  marked.push_back(slot);
}

// The statics one cell lists, in its order, while `left` lasts.
template <typename Shape>
void TestListedStatics(DynamicObject& object, const IdList& ids, const SlotArray<Shape>& statics,
                       std::uint8_t layerNumber, std::vector<std::int32_t>& marked, std::int32_t& left) {
  const std::int32_t count = std::min(ids.GetCount(), left);
  left -= count;
  for (std::int32_t k = 0; k < count; ++k) TestListedStatic(object, ids[k], statics, layerNumber, marked);
}

// Marks what TestListedStatics would have tested of a whole list and has not.
template <typename Shape>
void MarkListedStatics(const DynamicObject& object, const IdList& ids, const SlotArray<Shape>& statics,
                       std::vector<std::int32_t>& marked) {
  for (std::int32_t k = 0; k < ids.GetCount(); ++k) {
    Shape* shape = statics.Get(ids[k]);
    if (!shape || shape->IsTested() || !object.GetCanCollid(shape->GetZCollision())) continue;
    shape->SetTested(true);
    marked.push_back(ids[k]);
  }
}

// Whether a sweep against the shape changes what the object's sweeps leave:
// one without a shape returns at once.
bool HasShape(const StaticCollisionCircle& circle) { return circle.GetCircle() != nullptr; }
bool HasShape(const StaticCollisionLineSegment& segment) { return segment.GetLineSegment() != nullptr; }

// Which of the pair owns the test, or null: the moved one, else the one
// that updates on idle; the lower slot first each time.
const DynamicObject* PairOwner(const DynamicObject& lower, const DynamicObject& upper) {
  if (lower.HasMoved()) return &lower;
  if (upper.HasMoved()) return &upper;
  if (lower.GetUpdateOnIdle()) return &lower;
  if (upper.GetUpdateOnIdle()) return &upper;
  return nullptr;
}

// CollisionLayer::MeetingOwnerSlot on the objects themselves.
const DynamicObject* MeetingOwner(const DynamicObject& lower, const DynamicObject& upper, std::int32_t column,
                                  std::int32_t row) {
  const DynamicObject* owner = PairOwner(lower, upper);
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
// part before any layer's second, and every layer's second before any
// layer's third.
void CollisionLayer::FindPairs(float dt, CrowdShares& shares) {
  RefreshObjects();
  tileMaps.ForEach([dt](std::int32_t, TileMap& map) { map.Update(dt); });
  EnterDynamicObjects();
  CollectPairs(shares);
  for (FoundPair& pair : foundPairs) {
    pair.crowding = std::min({pairCounts[static_cast<std::size_t>(pair.owner)],
                              pairCounts[static_cast<std::size_t>(pair.other)], Core::CrowdedPairs});
    shares.NotePair(pair.crowding);
  }
  shares.NotePairs(Core::CrowdedPairs, droppedPairs);
  shares.NoteStaticsListed(staticsListed);
}

void CollisionLayer::TestPairsFound(CrowdShares& shares) {
  HandOnPairs(shares);
  TestPairs();
  NoteStaticDemands(shares);
}

void CollisionLayer::TestStaticsFound(CrowdShares& shares) {
  dynamicObjects.ForEach([this, &shares](std::int32_t slot, DynamicObject& object) {
    if (object.GetCollisionFrame()) TestStatics(slot, object, shares);
  });
  if (tileMaps.GetNext() > 1) TestTileMaps();
  CommitPoses();
}

void CollisionLayer::Update(float dt) {
  ownShares.Begin();
  FindPairs(dt, ownShares);
  ownShares.SettlePairs();
  TestPairsFound(ownShares);
  ownShares.SettleStatics([this] { NoteWholeStaticDemands(ownShares); });
  TestStaticsFound(ownShares);
}

// An object without a frame takes part in nothing after this.
void CollisionLayer::RefreshObjects() {
  dynamicObjects.ForEach([](std::int32_t, DynamicObject& object) { object.Refresh(); });
}

// Slots are entered in ascending order, so every cell lists them ascending.
// An object that may be tested against statics notes how many entries the
// statics lists of its cells hold as it is entered into them.
void CollisionLayer::EnterDynamicObjects() {
  grid.ForEachCell([](GridCell& cell) { cell.dynamicObjects.Clear(); });
  const bool hasCells = grid.HasCells();
  const bool hasStatics = staticCircles.GetNext() > 1 || staticLineSegments.GetNext() > 1;
  for (const std::int32_t slot : staticsAskers) staticsAsks[static_cast<std::size_t>(slot)] = StaticsAsk{};
  staticsAskers.clear();
  staticsAsks.resize(static_cast<std::size_t>(dynamicObjects.GetNext()));
  staticsListed = 0;
  lastStaticsSlot = 0;
  dynamicObjects.ForEach([&](std::int32_t slot, DynamicObject& object) {
    if (!object.GetCollisionFrame()) return;
    const bool owns = CanOwnPairs(object);
    if (owns) lastStaticsSlot = slot;
    const QelRect& swept = object.GetSweptBoundingRectangle();
    std::int32_t firstColumn = 0;
    std::int32_t lastColumn = 0;
    std::int32_t firstRow = 0;
    std::int32_t lastRow = 0;
    grid.GetCell(swept.left, swept.bottom, firstColumn, firstRow);
    grid.GetCell(swept.right, swept.top, lastColumn, lastRow);
    object.SetCellRange(firstColumn, lastColumn, firstRow, lastRow);
    if (!hasCells) return;
    const bool counts = hasStatics && owns;
    std::int64_t listed = 0;
    for (std::int32_t column = firstColumn; column <= lastColumn; ++column) {
      for (std::int32_t row = firstRow; row <= lastRow; ++row) {
        GridCell& cell = *grid.CellAt(column, row);
        cell.dynamicObjects.Append(slot);
        if (counts) listed += cell.staticCircles.GetCount() + cell.staticLineSegments.GetCount();
      }
    }
    if (listed == 0) return;
    const auto entries = static_cast<std::int32_t>(std::min<std::int64_t>(listed, INT32_MAX));
    const bool tested = object.GetCollisionType() != 0;
    staticsAsks[static_cast<std::size_t>(slot)] = {entries, tested ? entries : 0,
                                                   tested ? StaticsWalk::Whole : StaticsWalk::None};
    staticsAskers.push_back(slot);
    if (tested) staticsListed += entries;
  });
}

// Cells in the grid's own order, column by column, each row of a column in
// turn, and each cell's pairs in the order of its list (a swept cell's in
// the order its sweep meets them): the order in which the pairs are handed
// on, whatever a crowd leaves out.
void CollisionLayer::CollectPairs(const CrowdShares& shares) {
  foundPairs.clear();
  pairCounts.assign(static_cast<std::size_t>(dynamicObjects.GetNext()), 0);
  crowdLeftPairs = false;
  droppedPairs = 0;
  keptCrowdedPairs = 0;
  const std::int32_t rows = grid.GetRows();
  std::int32_t column = 0;
  std::int32_t row = 0;
  grid.ForEachCell([&](const GridCell& cell) {
    const std::int32_t count = cell.dynamicObjects.GetCount();
    if (count > SweptCellObjects) {
      SweepCell(cell.dynamicObjects, column, row, shares);
    } else if (count > 1) {
      PairCell(cell.dynamicObjects, column, row);
    }
    if (++row < rows) return;
    row = 0;
    ++column;
  });
}

// Every pair of the cell, in the order of its list. A cell of a few objects
// asks them; one of more reads each once first.
void CollisionLayer::PairCell(const IdList& cell, std::int32_t column, std::int32_t row) {
  const std::int32_t count = cell.GetCount();
  if (count <= ReadCellObjects) {
    for (std::int32_t i = 0; i + 1 < count; ++i) {
      DynamicObject& lower = *dynamicObjects.Get(cell[i]);
      for (std::int32_t j = i + 1; j < count; ++j) {
        DynamicObject& upper = *dynamicObjects.Get(cell[j]);
        const DynamicObject* owner = MeetingOwner(lower, upper, column, row);
        if (!owner) continue;
        ++pairCounts[static_cast<std::size_t>(cell[i])];
        ++pairCounts[static_cast<std::size_t>(cell[j])];
        foundPairs.push_back(owner == &lower ? FoundPair{cell[i], cell[j], 0} : FoundPair{cell[j], cell[i], 0});
      }
    }
    return;
  }
  sweepEntries.clear();
  sweepFirstZ = dynamicObjects.Get(cell[0])->GetZCollision();
  for (std::int32_t k = 0; k < count; ++k) sweepEntries.push_back(ReadEntry(cell[k], column, row, true));
  for (std::int32_t i = 0; i + 1 < count; ++i) {
    const SweepEntry& lower = sweepEntries[static_cast<std::size_t>(i)];
    for (std::int32_t j = i + 1; j < count; ++j) {
      const SweepEntry& upper = sweepEntries[static_cast<std::size_t>(j)];
      const std::int32_t owner = MeetingOwnerSlot(lower, upper, false, sweepFirstZ);
      if (owner == 0) continue;
      ++pairCounts[static_cast<std::size_t>(lower.slot)];
      ++pairCounts[static_cast<std::size_t>(upper.slot)];
      foundPairs.push_back(owner == lower.slot ? FoundPair{lower.slot, upper.slot, 0}
                                               : FoundPair{upper.slot, lower.slot, 0});
    }
  }
}

CollisionLayer::SweepEntry CollisionLayer::ReadEntry(std::int32_t slot, std::int32_t column, std::int32_t row,
                                                     bool alongX) const {
  const DynamicObject* object = dynamicObjects.Get(slot);
  const QelRect& swept = object->GetSweptBoundingRectangle();
  const bool wellFormed = swept.left <= swept.right && swept.bottom <= swept.top;
  const std::uint8_t flags = static_cast<std::uint8_t>(
      (object->HasMoved() ? SweepEntry::Moved : 0) | (object->GetUpdateOnIdle() ? SweepEntry::UpdatesOnIdle : 0) |
      (object->GetCanCollid(sweepFirstZ) != 0 ? SweepEntry::CollidesWithFirstZ : 0) |
      (object->GetFirstColumn() == column ? SweepEntry::FirstColumn : 0) |
      (object->GetFirstRow() == row ? SweepEntry::FirstRow : 0) | (wellFormed ? SweepEntry::WellFormed : 0));
  return SweepEntry{alongX ? swept.left : swept.bottom,
                    alongX ? swept.right : swept.top,
                    alongX ? swept.bottom : swept.left,
                    alongX ? swept.top : swept.right,
                    Sides{swept.top, swept.left, swept.right, swept.bottom},
                    object,
                    slot,
                    object->GetZCollision(),
                    flags};
}

namespace {

// A swept cell's lists of open entries: owning a pair or not, crowded or not.
constexpr std::size_t OpenIdle = 0;
constexpr std::size_t OpenOwners = 2;
std::size_t OpenList(bool owns, bool crowded) { return (owns ? OpenOwners : OpenIdle) + (crowded ? 1 : 0); }

std::uint64_t SweepOrder(std::int32_t earlier, std::int32_t later) {
  return (static_cast<std::uint64_t>(earlier) << 32) | static_cast<std::uint32_t>(later);
}

// Drops entry k of an open list; the list's order is no promise.
void Close(std::vector<std::int32_t>& open, std::size_t k) {
  open[k] = open.back();
  open.pop_back();
}

}  // namespace

// The cell's objects in order along the side their rectangles spread over
// most, each arriving in turn and meeting the earlier ones still open
// there, those whose rectangles it overlaps: objects that stand apart along
// it, as those clamped into a border cell from beyond the grid do, never
// meet, and objects beside each other along it meet only where they
// overlap on both sides. An object is crowded once it overlaps
// Core::CrowdedPairs others. An arrival meets every open object not yet
// crowded, so that one that stays below it has every overlap counted and
// every pair found. It meets the crowded ones nearest first: all of them
// unless the step is overloaded already (the pairs noted so far, all layers
// together, past what a step hands on), and then only until it is crowded
// itself, so that what it leaves is pairs of two crowded objects, and a
// stacked crowd of n objects costs about n times Core::CrowdedPairs
// meetings rather than every one of its pairs. A cell whose pairs fit what
// a step hands on lists them in the order a sweep testing each object
// against every later one it overlaps along the side meets them. A cell
// where nothing moved or updates on idle holds no pair to find. A rectangle
// that is not well formed along the side is taken to cover all of it; one
// with no number there overlaps nothing.
void CollisionLayer::SweepCell(const IdList& cell, std::int32_t column, std::int32_t row,
                               const CrowdShares& shares) {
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
  sweepFirstZ = dynamicObjects.Get(cell[0])->GetZCollision();
  for (std::int32_t k = 0; k < count; ++k) {
    SweepEntry entry = ReadEntry(cell[k], column, row, alongX);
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
  for (std::vector<std::int32_t>& open : openEntries) open.clear();
  sweptPairs.clear();
  const auto entries = static_cast<std::int32_t>(sweepEntries.size());
  for (std::int32_t arrival = 0; arrival < entries; ++arrival) {
    const bool overloaded = PairsNotedSoFar(shares) > Core::MaxNarrowPhasePairs;
    const bool owns = sweepEntries[static_cast<std::size_t>(arrival)].Owns();
    MeetOpen(arrival, openEntries[OpenList(true, false)], overloaded, shares);
    if (owns) MeetOpen(arrival, openEntries[OpenList(false, false)], overloaded, shares);
    MeetCrowded(arrival, openEntries[OpenList(true, true)], overloaded, shares);
    if (owns) MeetCrowded(arrival, openEntries[OpenList(false, true)], overloaded, shares);
    const bool crowded =
        pairCounts[static_cast<std::size_t>(sweepEntries[static_cast<std::size_t>(arrival)].slot)] >=
        Core::CrowdedPairs;
    const SweepEntry& arriving = sweepEntries[static_cast<std::size_t>(arrival)];
    if (crowded && overloaded && CrowdedShareFilled(shares)) {
      droppedPairs += static_cast<std::int64_t>(arrivalPairs.size());
      crowdLeftPairs = crowdLeftPairs || !arrivalPairs.empty();
      arrivalPairs.clear();
    }
    for (const ArrivalPair& met : arrivalPairs) {
      const std::int32_t other = sweepEntries[static_cast<std::size_t>(met.earlier)].slot;
      const FoundPair pair = met.owner == other ? FoundPair{other, arriving.slot, 0} : FoundPair{arriving.slot, other, 0};
      KeepSweptPair({SweepOrder(met.earlier, arrival), pair}, crowded, overloaded, shares);
    }
    arrivalPairs.clear();
    openEntries[OpenList(owns, crowded)].push_back(arrival);
  }
  if (PairsNotedSoFar(shares) <= Core::MaxNarrowPhasePairs) {
    std::sort(sweptPairs.begin(), sweptPairs.end(),
              [](const SweptPair& a, const SweptPair& b) { return a.order < b.order; });
  }
  for (const SweptPair& pair : sweptPairs) foundPairs.push_back(pair.pair);
}

// The pair's owner when the two entries, the lower slot's first, meet in
// this cell: their swept rectangles overlap, the moved one owns it, else the
// one that updates on idle (the lower slot first each time), and the lower
// slot collides with the upper's depth, the only can-collide flag asked. A
// pair whose objects share several cells is tested in the first of them in
// the grid's order, the corner of their cell ranges' overlap nearest the
// grid's origin, so that it is tested once and no candidate list is
// searched: both objects cover this cell, so it is that one when one of
// them starts at its column and one at its row. Two well formed rectangles
// overlap when their sides do on both axes, or only across the axis when a
// sweep knows already that they do along it (`alongKnown`); any other pair
// is asked as RectanglesOverlap asks it.
inline std::int32_t CollisionLayer::MeetingOwnerSlot(const SweepEntry& lower, const SweepEntry& upper,
                                                     bool alongKnown, std::uint8_t firstZ) {
  const std::uint8_t either = lower.flags | upper.flags;
  if ((either & SweepEntry::FirstColumn) == 0 || (either & SweepEntry::FirstRow) == 0) return 0;
  if ((lower.flags & upper.flags & SweepEntry::WellFormed) != 0) {
    if (lower.acrossHigh < upper.acrossLow || upper.acrossHigh < lower.acrossLow) return 0;
    if (!alongKnown && (lower.high < upper.low || upper.high < lower.low)) return 0;
  } else if (!SidesOverlap(lower.swept, upper.swept)) {
    return 0;
  }
  const std::int32_t owner = (lower.flags & SweepEntry::Moved) != 0           ? lower.slot
                             : (upper.flags & SweepEntry::Moved) != 0         ? upper.slot
                             : (lower.flags & SweepEntry::UpdatesOnIdle) != 0 ? lower.slot
                             : (upper.flags & SweepEntry::UpdatesOnIdle) != 0 ? upper.slot
                                                                              : 0;
  if (owner == 0) return 0;
  const bool collides = upper.z == firstZ ? (lower.flags & SweepEntry::CollidesWithFirstZ) != 0
                                          : lower.object->GetCanCollid(upper.z) != 0;
  return collides ? owner : 0;
}

// A swept cell's earlier entry and the one arriving, whichever the lower slot.
inline std::int32_t CollisionLayer::SweptMeetingOwnerSlot(const SweepEntry& earlier, const SweepEntry& arriving,
                                                          std::uint8_t firstZ) {
  return earlier.slot < arriving.slot ? MeetingOwnerSlot(earlier, arriving, true, firstZ)
                                      : MeetingOwnerSlot(arriving, earlier, true, firstZ);
}

// The open entries not yet crowded, every one: a pair is kept as it is
// found, and an entry it makes crowded moves to its crowded list.
void CollisionLayer::MeetOpen(std::int32_t arrival, std::vector<std::int32_t>& open, bool overloaded,
                              const CrowdShares& shares) {
  const SweepEntry& arriving = sweepEntries[static_cast<std::size_t>(arrival)];
  std::int32_t& count = pairCounts[static_cast<std::size_t>(arriving.slot)];
  for (std::size_t k = open.size(); k-- > 0;) {
    const std::int32_t earlier = open[k];
    const SweepEntry& entry = sweepEntries[static_cast<std::size_t>(earlier)];
    if (entry.high < arriving.low) {
      Close(open, k);
      continue;
    }
    const std::int32_t owner = SweptMeetingOwnerSlot(entry, arriving, sweepFirstZ);
    if (owner == 0) continue;
    std::int32_t& entryCount = pairCounts[static_cast<std::size_t>(entry.slot)];
    ++entryCount;
    ++count;
    const FoundPair pair = owner == entry.slot ? FoundPair{entry.slot, arriving.slot, 0}
                                               : FoundPair{arriving.slot, entry.slot, 0};
    KeepSweptPair({SweepOrder(earlier, arrival), pair}, entryCount >= Core::CrowdedPairs && count >= Core::CrowdedPairs,
                  overloaded, shares);
    if (entryCount < Core::CrowdedPairs) continue;
    Close(open, k);
    openEntries[OpenList(entry.Owns(), true)].push_back(earlier);
  }
}

// The open crowded entries, nearest first, while the arrival must meet
// them; their pairs wait for the arrival's own count, and their own counts,
// past the crowd's already, stay. Once the arrival need not meet them, the
// rest are looked through only for a pair they leave, unless the layer has
// one already. While every pair of two crowded objects would be left out
// (KeepSweptPair), the pairs are listed only if the arrival ends short of
// crowded, having met every one.
void CollisionLayer::MeetCrowded(std::int32_t arrival, std::vector<std::int32_t>& open, bool overloaded,
                                 const CrowdShares& shares) {
  const SweepEntry arriving = sweepEntries[static_cast<std::size_t>(arrival)];
  std::int32_t count = pairCounts[static_cast<std::size_t>(arriving.slot)];
  const std::int32_t most = overloaded ? Core::CrowdedPairs : INT32_MAX;
  const bool listing = !overloaded || !CrowdedShareFilled(shares);
  std::size_t k = open.size();
  while (k > 0 && count < most) {
    const std::int32_t earlier = open[--k];
    const SweepEntry& entry = sweepEntries[static_cast<std::size_t>(earlier)];
    if (entry.high < arriving.low) {
      Close(open, k);
      continue;
    }
    const std::int32_t owner = SweptMeetingOwnerSlot(entry, arriving, sweepFirstZ);
    if (owner == 0) continue;
    ++count;
    if (listing) arrivalPairs.push_back({earlier, owner});
  }
  if (!listing && count < most) {
    for (const std::int32_t earlier : open) {
      const std::int32_t owner = SweptMeetingOwnerSlot(sweepEntries[static_cast<std::size_t>(earlier)], arriving, sweepFirstZ);
      if (owner != 0) arrivalPairs.push_back({earlier, owner});
    }
  } else if (!listing) {
    droppedPairs += count - pairCounts[static_cast<std::size_t>(arriving.slot)];
    crowdLeftPairs = true;
  }
  pairCounts[static_cast<std::size_t>(arriving.slot)] = count;
  while (k > 0 && !crowdLeftPairs) {
    const std::int32_t earlier = open[--k];
    const SweepEntry& entry = sweepEntries[static_cast<std::size_t>(earlier)];
    if (entry.high < arriving.low) {
      Close(open, k);
      continue;
    }
    crowdLeftPairs = SweptMeetingOwnerSlot(entry, arriving, sweepFirstZ) != 0;
  }
}

// A pair of two crowded objects is left out once the step is overloaded and
// the pairs of crowded objects listed before it, in this layer and noted by
// those before, fill any share of them the step can serve
// (Core::MaxCrowdedPairs): it is counted, and its layer says the line, but
// nothing lists it.
void CollisionLayer::KeepSweptPair(const SweptPair& pair, bool bothCrowded, bool overloaded,
                                   const CrowdShares& shares) {
  if (bothCrowded) {
    if (overloaded && CrowdedShareFilled(shares)) {
      ++droppedPairs;
      crowdLeftPairs = true;
      return;
    }
    ++keptCrowdedPairs;
  }
  sweptPairs.push_back(pair);
}

bool CollisionLayer::CrowdedShareFilled(const CrowdShares& shares) const {
  return shares.GetNotedCrowdedPairs() + keptCrowdedPairs >= Core::MaxCrowdedPairs;
}

std::int64_t CollisionLayer::PairsNotedSoFar(const CrowdShares& shares) const {
  return shares.GetNotedPairs() + static_cast<std::int64_t>(foundPairs.size() + sweptPairs.size() + arrivalPairs.size()) +
         droppedPairs;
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
                            std::to_string(Core::MaxNarrowPhasePairs) + " a step, " +
                            std::to_string(Core::MaxCrowdedPairs) + " of them of objects each overlapping " +
                            std::to_string(Core::CrowdedPairs) +
                            " others or more, all layers together); the pairs of its most crowded objects past "
                            "those go untested that step"));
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

// A moved object asks for a sweep against each static near it (where its
// sweep can reach, Collision_StaticSweepReach.h), unless its cells list a
// few (WalkedStaticsEntries); one at rest that updates on idle, or one whose
// sweeps skip nothing, for a test against each static its cells list (what
// touches an object at rest shows only in the test). Each is counted
// however many of its cells list it: what TestStatics walks. One in
// rectangle mode asks for nothing, since it gets no static results, nor
// does one whose cells list none. The near ones are counted only where a
// cut could fall among them, a step whose objects' lists hold more entries,
// all layers together, than it sweeps, and then up to Core::CrowdedStatics.
void CollisionLayer::NoteStaticDemands(CrowdShares& shares) {
  if (staticsAskers.empty()) return;
  staticIndex.Refresh(grid, staticCircles, staticLineSegments);
  const bool mayCut = shares.GetStaticsListed() > Core::MaxStaticSweeps;
  for (const std::int32_t slot : staticsAskers) {
    StaticsAsk& ask = staticsAsks[static_cast<std::size_t>(slot)];
    if (ask.walk == StaticsWalk::None) continue;
    DynamicObject& object = *dynamicObjects.Get(slot);
    if (object.HasMoved() && ask.demand > WalkedStaticsEntries) {
      const StaticSweepReach reach = object.GetStaticSweepReach();
      if (reach.usable) {
        ask.walk = StaticsWalk::Near;
        if (mayCut) {
          ask.demand = CountNearStatics(object, reach, Core::CrowdedStatics);
          ask.crowded = ask.demand >= Core::CrowdedStatics;
        }
      }
    }
    shares.NoteStaticDemand(ask.demand, ask.crowded);
  }
}

void CollisionLayer::NoteWholeStaticDemands(CrowdShares& shares) {
  for (const std::int32_t slot : staticsAskers) {
    StaticsAsk& ask = staticsAsks[static_cast<std::size_t>(slot)];
    if (ask.walk == StaticsWalk::None) continue;
    if (ask.crowded) {
      DynamicObject& object = *dynamicObjects.Get(slot);
      ask.demand = CountNearStatics(object, object.GetStaticSweepReach(), INT32_MAX);
      ask.crowded = false;
    }
    shares.NoteStaticDemand(ask.demand);
  }
}

std::int32_t CollisionLayer::CountNearStatics(const DynamicObject& object, const StaticSweepReach& reach,
                                              std::int32_t most) {
  const StaticIndex::CellRange range{object.GetFirstColumn(), object.GetLastColumn(), object.GetFirstRow(),
                                     object.GetLastRow()};
  const double margin = staticIndex.Margin(range, reach);
  const std::int32_t rows = grid.GetRows();
  std::int32_t near = 0;
  for (std::int32_t column = range.firstColumn; column <= range.lastColumn && near < most; ++column) {
    for (std::int32_t row = range.firstRow; row <= range.lastRow && near < most; ++row) {
      const std::int32_t cell = column * rows + row;
      near += staticIndex.CountNear(cell, StaticIndex::Circles, reach, margin, most - near);
      near += staticIndex.CountNear(cell, StaticIndex::Segments, reach, margin, most - near);
    }
  }
  return near;
}

// A moved object sweeps against the statics near it among those of the
// cells it covers, an idle one that updates on idle is tested where it
// stands against every static of its cells, any other is left alone. Each
// static is tested once per object, however many cells list it, in the
// order the cells list them. An object is tested against as many of them as
// its share of the step's sweeps: every one unless the step's objects ask
// for more than it affords and this one comes near more of them than those
// served whole. A static passed by is one the object's sweep would have
// skipped; what such a sweep leaves, and the marks the step's last object
// leaves, stay as testing every static of the cells leaves them.
void CollisionLayer::TestStatics(std::int32_t slot, DynamicObject& object, CrowdShares& shares) {
  if (!CanOwnPairs(object)) return;
  ClearTestedMarks();
  if (!grid.HasCells()) return;
  const StaticsAsk ask = staticsAsks[static_cast<std::size_t>(slot)];
  if (ask.walk != StaticsWalk::None) {
    const std::int32_t left = shares.TakeStatics(ask.demand);
    if (left < ask.demand) SayCrowdLeftStatics();
    if (ask.walk == StaticsWalk::Whole) {
      WalkWholeCells(object, left);
    } else if ((left > 0 || ask.demand == 0) && WalkNearStatics(object, left)) {
      SayCrowdLeftStatics();
    }
    // A whole walk of every entry has marked what the marks must show.
    if (ask.walk == StaticsWalk::Whole && left == ask.demand) return;
  }
  if (slot == lastStaticsSlot && ask.listed > 0) MarkWholeCells(object);
}

void CollisionLayer::WalkWholeCells(DynamicObject& object, std::int32_t left) {
  for (std::int32_t column = object.GetFirstColumn(); column <= object.GetLastColumn() && left > 0; ++column) {
    for (std::int32_t row = object.GetFirstRow(); row <= object.GetLastRow() && left > 0; ++row) {
      const GridCell* cell = grid.CellAt(column, row);
      if (!cell) continue;
      TestListedStatics(object, cell->staticCircles, staticCircles, layerNumber, markedCircles, left);
      TestListedStatics(object, cell->staticLineSegments, staticLineSegments, layerNumber, markedLineSegments, left);
    }
  }
}

bool CollisionLayer::WalkNearStatics(DynamicObject& object, std::int32_t left) {
  const StaticSweepReach reach = object.GetStaticSweepReach();
  if (!reach.usable) {
    WalkWholeCells(object, left);
    return false;
  }
  const StaticIndex::CellRange range{object.GetFirstColumn(), object.GetLastColumn(), object.GetFirstRow(),
                                     object.GetLastRow()};
  const double margin = staticIndex.Margin(range, reach);
  const std::int32_t rows = grid.GetRows();
  bool ranOut = false;
  for (std::int32_t column = range.firstColumn; column <= range.lastColumn && !ranOut; ++column) {
    for (std::int32_t row = range.firstRow; row <= range.lastRow && !ranOut; ++row) {
      const GridCell* cell = grid.CellAt(column, row);
      if (!cell) continue;
      const std::int32_t at = column * rows + row;
      staticIndex.GatherNear(at, StaticIndex::Circles, reach, margin, nearPositions);
      for (const std::int32_t position : nearPositions) {
        if (left == 0) {
          ranOut = true;
          break;
        }
        --left;
        TestListedStatic(object, cell->staticCircles[position], staticCircles, layerNumber, markedCircles);
      }
      if (ranOut) break;
      staticIndex.GatherNear(at, StaticIndex::Segments, reach, margin, nearPositions);
      for (const std::int32_t position : nearPositions) {
        if (left == 0) {
          ranOut = true;
          break;
        }
        --left;
        TestListedStatic(object, cell->staticLineSegments[position], staticLineSegments, layerNumber,
                         markedLineSegments);
      }
    }
  }
  if (LastSweptStaticIsApart(object)) object.LeaveStaticSweepsUnmet();
  return ranOut;
}

namespace {

// In one list, from its end: 1 when the last static there that a walk of
// the whole cells sweeps from its first listing was passed by (not marked),
// 0 when it was swept, -1 when the list holds none.
template <typename Shape>
int LastSweptIn(const DynamicObject& object, const IdList& ids, const SlotArray<Shape>& statics,
                const StaticIndex& index, StaticIndex::Kind kind, std::int32_t cell,
                const StaticIndex::CellRange& range) {
  for (std::int32_t position = ids.GetCount() - 1; position >= 0; --position) {
    const Shape* shape = statics.Get(ids[position]);
    if (!shape || !HasShape(*shape) || !object.GetCanCollid(shape->GetZCollision())) continue;
    if (index.ListedBefore(kind, ids[position], cell, position, range)) continue;
    return shape->IsTested() ? 0 : 1;
  }
  return -1;
}

}  // namespace

// What the object's sweeps leave is what its last sweep left: the last
// static, in the order of a walk of the whole cells, that such a walk
// sweeps with a shape. When that one was passed by, its sweep would have
// left what LeaveStaticSweepsUnmet leaves.
bool CollisionLayer::LastSweptStaticIsApart(const DynamicObject& object) const {
  const StaticIndex::CellRange range{object.GetFirstColumn(), object.GetLastColumn(), object.GetFirstRow(),
                                     object.GetLastRow()};
  const std::int32_t rows = grid.GetRows();
  for (std::int32_t column = range.lastColumn; column >= range.firstColumn; --column) {
    for (std::int32_t row = range.lastRow; row >= range.firstRow; --row) {
      const GridCell* cell = grid.CellAt(column, row);
      if (!cell) continue;
      const std::int32_t at = column * rows + row;
      int last = LastSweptIn(object, cell->staticLineSegments, staticLineSegments, staticIndex,
                             StaticIndex::Segments, at, range);
      if (last < 0) {
        last = LastSweptIn(object, cell->staticCircles, staticCircles, staticIndex, StaticIndex::Circles, at, range);
      }
      if (last >= 0) return last == 1;
    }
  }
  return false;
}

// The marks a walk of every static of the object's cells leaves, which the
// step leaves on its statics after its last object.
void CollisionLayer::MarkWholeCells(const DynamicObject& object) {
  for (std::int32_t column = object.GetFirstColumn(); column <= object.GetLastColumn(); ++column) {
    for (std::int32_t row = object.GetFirstRow(); row <= object.GetLastRow(); ++row) {
      const GridCell* cell = grid.CellAt(column, row);
      if (!cell) continue;
      MarkListedStatics(object, cell->staticCircles, staticCircles, markedCircles);
      MarkListedStatics(object, cell->staticLineSegments, staticLineSegments, markedLineSegments);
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
