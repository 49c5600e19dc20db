// The layer's walks of the static shapes near each object: how many each
// moved object comes near, which of them it is swept against, and the marks
// the step leaves on them.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "Collision_Layer.h"
#include "Core_Bounds.h"
#include "Core_Report.h"

namespace Collision2D {

namespace {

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

// The static in `slot` when the object's walk tests it: a shape of a depth
// the object collides with, not marked yet; else null.
template <typename Shape>
Shape* Untested(const DynamicObject& object, std::int32_t slot, const SlotArray<Shape>& statics) {
  Shape* shape = statics.Get(slot);
  if (!shape || shape->IsTested() || !object.GetCanCollid(shape->GetZCollision())) return nullptr;
  return shape;
}

// The sweeps an object may make: every one, or what its crowd's share
// leaves it. It has run out once a static it would test is left over.
struct Allowance {
  std::int32_t left;
  bool ranOut = false;
};

// One static of a cell's list, tested unless already marked or of a depth
// the object does not collide with, while the allowance lasts. An object in
// rectangle mode marks it without a test: collision type 0 gets no static
// results.
template <typename Shape>
void TestListedStatic(DynamicObject& object, std::int32_t slot, const SlotArray<Shape>& statics,
                      std::uint8_t layerNumber, std::vector<std::int32_t>& marked, Allowance& allowance) {
  Shape* shape = Untested(object, slot, statics);
  if (!shape) return;
  if (allowance.left == 0) {
    allowance.ranOut = true;
    return;
  }
  --allowance.left;
  if (object.GetCollisionType() != 0) TestStatic(object, *shape, layerNumber);
  shape->SetTested(true);
  marked.push_back(slot);
}

// The statics one cell lists, in its order, until the allowance runs out.
template <typename Shape>
void TestListedStatics(DynamicObject& object, const IdList& ids, const SlotArray<Shape>& statics,
                       std::uint8_t layerNumber, std::vector<std::int32_t>& marked, Allowance& allowance) {
  for (std::int32_t k = 0; k < ids.GetCount() && !allowance.ranOut; ++k) {
    TestListedStatic(object, ids[k], statics, layerNumber, marked, allowance);
  }
}

// Marks what TestListedStatics would have tested of a whole list and has not.
template <typename Shape>
void MarkListedStatics(const DynamicObject& object, const IdList& ids, const SlotArray<Shape>& statics,
                       std::vector<std::int32_t>& marked) {
  for (std::int32_t k = 0; k < ids.GetCount(); ++k) {
    Shape* shape = Untested(object, ids[k], statics);
    if (!shape) continue;
    shape->SetTested(true);
    marked.push_back(ids[k]);
  }
}

// Counts into `count`, up to `most`, the statics of one list of `cell` the
// object's walk tests (near `reach`, or all of them without one) and that
// no cell of its range lists before: each once, however many cells list it.
template <typename Shape>
void CountListed(const DynamicObject& object, const IdList& ids, const SlotArray<Shape>& statics,
                 const StaticIndex& index, StaticIndex::Kind kind, std::int32_t cell,
                 const StaticIndex::CellRange& range, const StaticSweepReach* reach, double margin,
                 std::int32_t most, std::int32_t& count) {
  if (count >= most) return;
  const bool oneCell = range.firstColumn == range.lastColumn && range.firstRow == range.lastRow;
  const auto counts = [&](std::int32_t position) {
    const std::int32_t slot = ids[position];
    const Shape* shape = statics.Get(slot);
    if (!shape || !object.GetCanCollid(shape->GetZCollision())) return true;
    if (!oneCell && index.ListedBefore(kind, slot, cell, position, range)) return true;
    return ++count < most;
  };
  if (reach) {
    index.VisitNear(cell, kind, *reach, margin, counts);
    return;
  }
  for (std::int32_t position = 0; position < ids.GetCount() && counts(position); ++position) {
  }
}

// Whether a sweep against the shape changes what the object's sweeps leave:
// one without a shape returns at once.
bool HasShape(const StaticCollisionCircle& circle) { return circle.GetCircle() != nullptr; }
bool HasShape(const StaticCollisionLineSegment& segment) { return segment.GetLineSegment() != nullptr; }

}  // namespace

// A moved object asks for a sweep against each static near it (where its
// sweep can reach, Collision_StaticSweepReach.h), unless its cells list a
// few (WalkedStaticsEntries); one at rest that updates on idle, or one whose
// sweeps skip nothing, for a test against each static its cells list (what
// touches an object at rest shows only in the test). One in rectangle mode
// asks for nothing, since it gets no static results, nor does one whose
// cells list none. Only an object whose cells' lists hold
// Core::CrowdedStatics entries or more can come near that many statics: its
// statics are counted, each once however many of its cells list it, up to
// that many, and one that reaches it is crowded and notes its demand.
void CollisionLayer::NoteStaticDemands(CrowdShares& shares) {
  if (staticsAskers.empty()) return;
  staticIndex.Refresh(grid, staticCircles, staticLineSegments);
  for (const std::int32_t slot : staticsAskers) {
    StaticsAsk& ask = staticsAsks[static_cast<std::size_t>(slot)];
    if (ask.walk == StaticsWalk::None) continue;
    DynamicObject& object = *dynamicObjects.Get(slot);
    if (object.HasMoved() && ask.listed > WalkedStaticsEntries && object.GetStaticSweepReach().usable) {
      ask.walk = StaticsWalk::Near;
    }
    if (ask.listed < Core::CrowdedStatics) continue;
    ask.demand = CountStatics(object, ask.walk, Core::CrowdedStatics);
    ask.crowded = ask.demand >= Core::CrowdedStatics;
    if (ask.crowded) shares.NoteCrowdedStatics(ask.demand, false);
  }
}

void CollisionLayer::NoteWholeStaticDemands(CrowdShares& shares) {
  for (const std::int32_t slot : staticsAskers) {
    StaticsAsk& ask = staticsAsks[static_cast<std::size_t>(slot)];
    if (!ask.crowded) continue;
    ask.demand = CountStatics(*dynamicObjects.Get(slot), ask.walk, INT32_MAX);
    shares.NoteCrowdedStatics(ask.demand, true);
  }
}

std::int32_t CollisionLayer::CountStatics(DynamicObject& object, StaticsWalk walk, std::int32_t most) const {
  const StaticIndex::CellRange range{object.GetFirstColumn(), object.GetLastColumn(), object.GetFirstRow(),
                                     object.GetLastRow()};
  StaticSweepReach reach;
  double margin = 0.0;
  if (walk == StaticsWalk::Near) {
    reach = object.GetStaticSweepReach();
    margin = staticIndex.Margin(range, reach);
  }
  const StaticSweepReach* near = walk == StaticsWalk::Near ? &reach : nullptr;
  const std::int32_t rows = grid.GetRows();
  std::int32_t count = 0;
  for (std::int32_t column = range.firstColumn; column <= range.lastColumn && count < most; ++column) {
    for (std::int32_t row = range.firstRow; row <= range.lastRow && count < most; ++row) {
      const GridCell* cell = grid.CellAt(column, row);
      if (!cell) continue;
      const std::int32_t at = column * rows + row;
      CountListed(object, cell->staticCircles, staticCircles, staticIndex, StaticIndex::Circles, at, range, near,
                  margin, most, count);
      CountListed(object, cell->staticLineSegments, staticLineSegments, staticIndex, StaticIndex::Segments, at, range,
                  near, margin, most, count);
    }
  }
  return count;
}

// A moved object sweeps against the statics near it among those of the
// cells it covers, an idle one that updates on idle is tested where it
// stands against every static of its cells, any other is left alone. Each
// static is tested once per object, however many cells list it, in the
// order the cells list them. An object near fewer than Core::CrowdedStatics
// is tested against every one; a crowded one against as many as its crowd's
// share leaves it. A static passed by is one the object's sweep would have
// skipped; what such a sweep leaves, and the marks the step's last object
// leaves, stay as testing every static of the cells leaves them.
void CollisionLayer::TestStatics(std::int32_t slot, DynamicObject& object, CrowdShares& shares) {
  if (!CanOwnPairs(object)) return;
  ClearTestedMarks();
  if (!grid.HasCells()) return;
  const StaticsAsk ask = staticsAsks[static_cast<std::size_t>(slot)];
  if (ask.walk != StaticsWalk::None) {
    const std::int32_t left = ask.crowded ? shares.TakeStatics(ask.demand) : INT32_MAX;
    // A crowded object is near some statics: none left is a cut already.
    const bool ranOut = ask.crowded && left == 0 ? true
                        : ask.walk == StaticsWalk::Whole ? WalkWholeCells(object, left)
                                                          : WalkNearStatics(object, left);
    if (ranOut) SayCrowdLeftStatics(shares.GetBounds());
    // A whole walk of every entry has marked what the marks must show.
    if (ask.walk == StaticsWalk::Whole && !ranOut) return;
  }
  if (slot == lastStaticsSlot && ask.listed > 0) MarkWholeCells(object);
}

bool CollisionLayer::WalkWholeCells(DynamicObject& object, std::int32_t left) {
  Allowance allowance{left};
  for (std::int32_t column = object.GetFirstColumn(); column <= object.GetLastColumn() && !allowance.ranOut;
       ++column) {
    for (std::int32_t row = object.GetFirstRow(); row <= object.GetLastRow() && !allowance.ranOut; ++row) {
      const GridCell* cell = grid.CellAt(column, row);
      if (!cell) continue;
      TestListedStatics(object, cell->staticCircles, staticCircles, layerNumber, markedCircles, allowance);
      TestListedStatics(object, cell->staticLineSegments, staticLineSegments, layerNumber, markedLineSegments,
                        allowance);
    }
  }
  return allowance.ranOut;
}

bool CollisionLayer::WalkNearStatics(DynamicObject& object, std::int32_t left) {
  const StaticSweepReach reach = object.GetStaticSweepReach();
  if (!reach.usable) return WalkWholeCells(object, left);
  const StaticIndex::CellRange range{object.GetFirstColumn(), object.GetLastColumn(), object.GetFirstRow(),
                                     object.GetLastRow()};
  const double margin = staticIndex.Margin(range, reach);
  const std::int32_t rows = grid.GetRows();
  Allowance allowance{left};
  for (std::int32_t column = range.firstColumn; column <= range.lastColumn && !allowance.ranOut; ++column) {
    for (std::int32_t row = range.firstRow; row <= range.lastRow && !allowance.ranOut; ++row) {
      const GridCell* cell = grid.CellAt(column, row);
      if (!cell) continue;
      const std::int32_t at = column * rows + row;
      staticIndex.GatherNear(at, StaticIndex::Circles, reach, margin, nearPositions);
      for (std::size_t k = 0; k < nearPositions.size() && !allowance.ranOut; ++k) {
        TestListedStatic(object, cell->staticCircles[nearPositions[k]], staticCircles, layerNumber, markedCircles,
                         allowance);
      }
      if (allowance.ranOut) break;
      staticIndex.GatherNear(at, StaticIndex::Segments, reach, margin, nearPositions);
      for (std::size_t k = 0; k < nearPositions.size() && !allowance.ranOut; ++k) {
        TestListedStatic(object, cell->staticLineSegments[nearPositions[k]], staticLineSegments, layerNumber,
                         markedLineSegments, allowance);
      }
    }
  }
  if (LastSweptStaticIsApart(object)) object.LeaveStaticSweepsUnmet();
  return allowance.ranOut;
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

void CollisionLayer::SayCrowdLeftStatics(const CrowdShares::Bounds& bounds) {
  SayCrowdLeftOnce(crowdStaticsSaid, [&bounds] {
    return "a crowd of its objects meets more static shapes than a step sweeps against (" +
           std::to_string(bounds.staticSweeps) + " sweeps of objects each near " +
           std::to_string(Core::CrowdedStatics) +
           " static shapes or more, all layers together); the shapes past those go unswept by the objects near the "
           "most that step";
  });
}

}  // namespace Collision2D
