// The layer's broad phase: static shapes entered into the grid once, and in
// every step the dynamic objects entered, paired through the cells they
// share and handed to the narrow-phase tests. The statics near each object
// are walked in Collision_StaticWalks.cpp.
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
  std::int64_t crowded = droppedPairs;
  for (FoundPair& pair : foundPairs) {
    pair.crowded = pairCounts[static_cast<std::size_t>(pair.owner)] >= Core::CrowdedPairs &&
                   pairCounts[static_cast<std::size_t>(pair.other)] >= Core::CrowdedPairs;
    crowded += pair.crowded ? 1 : 0;
  }
  shares.NoteCrowdedPairs(crowded);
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
// statics lists of its cells hold as it is entered into them: one of fewer
// than Core::CrowdedStatics is no crowd, and its statics need no count.
void CollisionLayer::EnterDynamicObjects() {
  grid.ForEachCell([](GridCell& cell) { cell.dynamicObjects.Clear(); });
  const bool hasCells = grid.HasCells();
  const bool hasStatics = staticCircles.GetNext() > 1 || staticLineSegments.GetNext() > 1;
  for (const std::int32_t slot : staticsAskers) staticsAsks[static_cast<std::size_t>(slot)] = StaticsAsk{};
  staticsAskers.clear();
  staticsAsks.resize(static_cast<std::size_t>(dynamicObjects.GetNext()));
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
    staticsAsks[static_cast<std::size_t>(slot)] = {entries, 0, tested ? StaticsWalk::Whole : StaticsWalk::None};
    staticsAskers.push_back(slot);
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
        foundPairs.push_back(owner == &lower ? FoundPair{cell[i], cell[j], false} : FoundPair{cell[j], cell[i], false});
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
      foundPairs.push_back(owner == lower.slot ? FoundPair{lower.slot, upper.slot, false}
                                               : FoundPair{upper.slot, lower.slot, false});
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
// most, each arriving in turn and meeting the earlier ones still open there,
// those whose rectangles it overlaps on both sides.
// - Handed on: every pair one of whose objects overlaps fewer than
//   Core::CrowdedPairs others, for an arrival meets every open entry not
//   yet crowded, and the crowded ones until it is crowded itself; in the
//   order a sweep testing each object against every later one it overlaps
//   along the side meets them, unless the cell leaves a pair out.
// - Cut first: pairs of two crowded objects, and only once the crowded
//   pairs kept, all layers together, fill their share: an arrival then
//   meets crowded entries only until it is crowded, so that a stacked crowd
//   of n objects costs about n times Core::CrowdedPairs meetings.
// - The line: a pair left out is counted as a crowded pair the step drops,
//   and the layer says its crowd's line.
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
  // Nothing moved or updates on idle: no pair to find.
  if (!anyOwns) return;
  // Objects that stand apart along the side, as those clamped into a border
  // cell from beyond the grid do, never meet.
  const bool alongX = !(highestY - lowestY > highestX - lowestX);
  sweepEntries.clear();
  sweepFirstZ = dynamicObjects.Get(cell[0])->GetZCollision();
  for (std::int32_t k = 0; k < count; ++k) {
    SweepEntry entry = ReadEntry(cell[k], column, row, alongX);
    // A rectangle with no number along the side overlaps nothing; one not
    // well formed there covers all of it.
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
  cellLeftPairs = false;
  const auto entries = static_cast<std::int32_t>(sweepEntries.size());
  for (std::int32_t arrival = 0; arrival < entries; ++arrival) {
    const bool owns = sweepEntries[static_cast<std::size_t>(arrival)].Owns();
    MeetOpen(arrival, openEntries[OpenList(true, false)], shares);
    if (owns) MeetOpen(arrival, openEntries[OpenList(false, false)], shares);
    MeetCrowded(arrival, openEntries[OpenList(true, true)], shares);
    if (owns) MeetCrowded(arrival, openEntries[OpenList(false, true)], shares);
    // Entries the arrival made crowded join their crowded lists only now:
    // it has met them already.
    for (const std::int32_t earlier : madeCrowded) {
      openEntries[OpenList(sweepEntries[static_cast<std::size_t>(earlier)].Owns(), true)].push_back(earlier);
    }
    madeCrowded.clear();
    const bool crowded =
        pairCounts[static_cast<std::size_t>(sweepEntries[static_cast<std::size_t>(arrival)].slot)] >=
        Core::CrowdedPairs;
    const SweepEntry& arriving = sweepEntries[static_cast<std::size_t>(arrival)];
    if (crowded && CrowdedShareFilled(shares)) {
      droppedPairs += static_cast<std::int64_t>(arrivalPairs.size());
      cellLeftPairs = cellLeftPairs || !arrivalPairs.empty();
      arrivalPairs.clear();
    }
    for (const ArrivalPair& met : arrivalPairs) {
      const std::int32_t other = sweepEntries[static_cast<std::size_t>(met.earlier)].slot;
      const FoundPair pair =
          met.owner == other ? FoundPair{other, arriving.slot, false} : FoundPair{arriving.slot, other, false};
      KeepSweptPair({SweepOrder(met.earlier, arrival), pair}, crowded, shares);
    }
    arrivalPairs.clear();
    openEntries[OpenList(owns, crowded)].push_back(arrival);
  }
  if (cellLeftPairs) {
    crowdLeftPairs = true;
  } else {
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

template <typename Meet>
std::size_t CollisionLayer::WalkOpen(std::vector<std::int32_t>& open, std::size_t k, float arrivingLow,
                                     Meet&& meet) {
  while (k > 0) {
    const std::int32_t earlier = open[--k];
    const SweepEntry& entry = sweepEntries[static_cast<std::size_t>(earlier)];
    if (entry.high < arrivingLow) {
      Close(open, k);
      continue;
    }
    if (!meet(k, earlier, entry)) break;
  }
  return k;
}

// The open entries not yet crowded, every one: a pair is kept as it is
// found, and an entry it makes crowded leaves the list for its crowded one.
void CollisionLayer::MeetOpen(std::int32_t arrival, std::vector<std::int32_t>& open, const CrowdShares& shares) {
  const SweepEntry& arriving = sweepEntries[static_cast<std::size_t>(arrival)];
  std::int32_t& count = pairCounts[static_cast<std::size_t>(arriving.slot)];
  WalkOpen(open, open.size(), arriving.low, [&](std::size_t k, std::int32_t earlier, const SweepEntry& entry) {
    const std::int32_t owner = SweptMeetingOwnerSlot(entry, arriving, sweepFirstZ);
    if (owner == 0) return true;
    std::int32_t& entryCount = pairCounts[static_cast<std::size_t>(entry.slot)];
    ++entryCount;
    ++count;
    const FoundPair pair =
        owner == entry.slot ? FoundPair{entry.slot, arriving.slot, false} : FoundPair{arriving.slot, entry.slot, false};
    KeepSweptPair({SweepOrder(earlier, arrival), pair}, entryCount >= Core::CrowdedPairs && count >= Core::CrowdedPairs,
                  shares);
    if (entryCount < Core::CrowdedPairs) return true;
    Close(open, k);
    madeCrowded.push_back(earlier);
    return true;
  });
}

// The open crowded entries, from the list's end, while the arrival must meet
// them; their pairs wait for the arrival's own count, and their own counts,
// past the crowd's already, stay. Once the arrival need not meet them, the
// rest are looked through only for a pair they leave, unless the layer has
// one already. While every pair of two crowded objects would be left out
// (KeepSweptPair), the pairs are listed only if the arrival ends short of
// crowded, having met every one.
void CollisionLayer::MeetCrowded(std::int32_t arrival, std::vector<std::int32_t>& open, const CrowdShares& shares) {
  const SweepEntry arriving = sweepEntries[static_cast<std::size_t>(arrival)];
  std::int32_t count = pairCounts[static_cast<std::size_t>(arriving.slot)];
  const bool listing = !CrowdedShareFilled(shares);
  const std::int32_t most = listing ? INT32_MAX : Core::CrowdedPairs;
  std::size_t k = open.size();
  if (count < most) {
    k = WalkOpen(open, k, arriving.low, [&](std::size_t, std::int32_t earlier, const SweepEntry& entry) {
      const std::int32_t owner = SweptMeetingOwnerSlot(entry, arriving, sweepFirstZ);
      if (owner == 0) return true;
      ++count;
      if (listing) arrivalPairs.push_back({earlier, owner});
      return count < most;
    });
  }
  if (!listing && count < most) {
    for (const std::int32_t earlier : open) {
      const std::int32_t owner = SweptMeetingOwnerSlot(sweepEntries[static_cast<std::size_t>(earlier)], arriving, sweepFirstZ);
      if (owner != 0) arrivalPairs.push_back({earlier, owner});
    }
  } else if (!listing) {
    droppedPairs += count - pairCounts[static_cast<std::size_t>(arriving.slot)];
    cellLeftPairs = true;
  }
  pairCounts[static_cast<std::size_t>(arriving.slot)] = count;
  if (cellLeftPairs) return;
  WalkOpen(open, k, arriving.low, [&](std::size_t, std::int32_t, const SweepEntry& entry) {
    cellLeftPairs = SweptMeetingOwnerSlot(entry, arriving, sweepFirstZ) != 0;
    return !cellLeftPairs;
  });
}

// A pair of two crowded objects is left out once the pairs of crowded
// objects listed before it, in this layer and noted by those before, fill
// their share: it is counted, and its layer says the line, but nothing
// lists it.
void CollisionLayer::KeepSweptPair(const SweptPair& pair, bool bothCrowded, const CrowdShares& shares) {
  if (bothCrowded) {
    if (CrowdedShareFilled(shares)) {
      ++droppedPairs;
      cellLeftPairs = true;
      return;
    }
    ++keptCrowdedPairs;
  }
  sweptPairs.push_back(pair);
}

bool CollisionLayer::CrowdedShareFilled(const CrowdShares& shares) const {
  return shares.GetNotedCrowdedPairs() + keptCrowdedPairs >= shares.GetBounds().crowdedPairs;
}

void CollisionLayer::HandOnPairs(CrowdShares& shares) {
  for (const FoundPair& pair : foundPairs) {
    if (!shares.TakePair(pair.crowded)) {
      crowdLeftPairs = true;
      continue;
    }
    dynamicObjects.Get(pair.owner)->AppendCandidate(pair.other);
  }
  if (crowdLeftPairs) SayCrowdLeftPairs(shares.GetBounds());
}

void CollisionLayer::SayCrowdLeftPairs(const CrowdShares::Bounds& bounds) {
  SayCrowdLeftOnce(crowdPairsSaid, [&bounds] {
    return "a crowd of its objects meets in more pairs than a step tests (" + std::to_string(bounds.crowdedPairs) +
           " pairs of objects each overlapping " + std::to_string(Core::CrowdedPairs) +
           " others or more, all layers together); the pairs of two such objects past those go untested that step";
  });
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

void CollisionLayer::CommitPoses() {
  dynamicObjects.ForEach([](std::int32_t, DynamicObject& object) {
    if (object.GetCollisionFrame()) object.CommitPose();
  });
}

}  // namespace Collision2D
