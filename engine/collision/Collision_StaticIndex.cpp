/*
 * Sorts the static shapes listed in each grid cell by place, and records for each slot the cells
 * and positions that list it. Refresh must run before any query; Margin then gives one distance
 * for an object's whole cell range, which GatherNear takes to pick the near positions of a single
 * cell. ListedBefore answers from the slot records instead. Cells are numbered as ForEachCell
 * visits them, and the queries read that number as column * rows + row, so both orders must agree.
 */
#include "Collision_StaticIndex.h"

#include <algorithm>
#include <cmath>

namespace Collision2D {

namespace {

// The box the sweep reads a shape by (Collision_GeometricCollision.cpp,
// ReachOf), and its radius; false without a shape.
bool PlaceShape(const StaticCollisionCircle& shape, ReachBox& box, float& radius) {
  const Math::Circle2D* circle = shape.GetCircle();
  if (!circle) return false;
  radius = std::fabs(circle->radius);
  box.Add(circle->center, radius);
  return true;
}

bool PlaceShape(const StaticCollisionLineSegment& shape, ReachBox& box, float& radius) {
  const Math::LineSegment2D* segment = shape.GetLineSegment();
  if (!segment) return false;
  radius = 0.0f;
  box.Add(segment->pointA, 0.0f);
  box.Add(segment->pointB, 0.0f);
  return true;
}

const IdList& ListOf(const GridCell& cell, StaticIndex::Kind kind) {
  return kind == StaticIndex::Circles ? cell.staticCircles : cell.staticLineSegments;
}

}  // namespace

void StaticIndex::Refresh(const CollisionGrid& grid, const SlotArray<StaticCollisionCircle>& circles,
                          const SlotArray<StaticCollisionLineSegment>& segments) {
  // The counters move when a shape is set or loaded on any object of the class, in this layer or
  // not. Entering or removing an object moves neither by itself, so that needs Invalidate.
  if (built && circlesSet == StaticCollisionCircle::GetShapesSet() &&
      segmentsSet == StaticCollisionLineSegment::GetShapesSet()) {
    return;
  }
  built = true;
  circlesSet = StaticCollisionCircle::GetShapesSet();
  segmentsSet = StaticCollisionLineSegment::GetShapesSet();
  rows = grid.GetRows();
  std::size_t cells = 0;
  grid.ForEachCell([&cells](const GridCell&) { ++cells; });
  listAt.assign(cells * 2, -1);
  lists.clear();
  IndexKind(Circles, grid, circles);
  IndexKind(Segments, grid, segments);
}

template <typename Shape>
void StaticIndex::IndexKind(Kind kind, const CollisionGrid& grid, const SlotArray<Shape>& shapes) {
  const std::int32_t next = shapes.GetNext();
  std::vector<std::int32_t>& first = firstOccurrence[kind];
  // Counts go one place past their slot, so that the running sum turns them into start offsets.
  // With next 3, slot 1 listed twice and slot 2 once, {0, 0, 2, 1} becomes {0, 0, 2, 3}: slot 1
  // owns entries 0 and 1, slot 2 entry 2.
  first.assign(static_cast<std::size_t>(next) + 1, 0);
  const float side = grid.GetCellSize();
  std::int32_t cell = 0;
  grid.ForEachCell([&](const GridCell& gridCell) {
    const IdList& ids = ListOf(gridCell, kind);
    List list;
    for (std::int32_t position = 0; position < ids.GetCount(); ++position) {
      const std::int32_t slot = ids[position];
      if (slot >= 1 && slot < next) ++first[static_cast<std::size_t>(slot) + 1];
      const Shape* shape = shapes.Get(slot);
      if (!shape) continue;
      Placed placed{ReachBox(), 0.0f, position};
      if (!PlaceShape(*shape, placed.box, placed.radius) || !placed.box.finite) {
        // Nothing can be measured for these, so they are kept aside and reported near to every
        // object.
        list.unplaced.push_back(position);
      } else if (placed.box.maxX - placed.box.minX <= side && placed.box.maxY - placed.box.minY <= side) {
        // Only small shapes feed the list's box, radius and widest side; a large one would widen
        // the search window for all of them.
        list.box.Add(Math::Point2D(placed.box.minX, placed.box.minY), 0.0f);
        list.box.Add(Math::Point2D(placed.box.maxX, placed.box.maxY), 0.0f);
        list.radius = std::max(list.radius, placed.radius);
        list.widest = std::max(list.widest, placed.box.maxX - placed.box.minX);
        list.small.push_back(placed);
      } else {
        list.large.push_back(placed);
      }
    }
    if (!list.small.empty() || !list.large.empty() || !list.unplaced.empty()) {
      // ForEachNear's binary search needs ascending left sides; the position settles ties.
      std::sort(list.small.begin(), list.small.end(), [](const Placed& a, const Placed& b) {
        return a.box.minX < b.box.minX || (a.box.minX == b.box.minX && a.position < b.position);
      });
      listAt[static_cast<std::size_t>(cell) * 2 + kind] = static_cast<std::int32_t>(lists.size());
      lists.push_back(std::move(list));
    }
    ++cell;
  });
  for (std::size_t slot = 1; slot < first.size(); ++slot) first[slot] += first[slot - 1];
  std::vector<Occurrence>& found = occurrences[kind];
  found.assign(static_cast<std::size_t>(first.back()), Occurrence{0, 0});
  // A separate write cursor for each slot, so that the start offsets in `first` stay intact.
  std::vector<std::int32_t> filled(first.begin(), first.end() - 1);
  cell = 0;
  // Walking the cells in the same order again leaves each slot's occurrences ascending by cell,
  // then position, which ListedBefore relies on to stop early.
  grid.ForEachCell([&](const GridCell& gridCell) {
    const IdList& ids = ListOf(gridCell, kind);
    for (std::int32_t position = 0; position < ids.GetCount(); ++position) {
      const std::int32_t slot = ids[position];
      if (slot < 1 || slot >= next) continue;
      found[static_cast<std::size_t>(filled[static_cast<std::size_t>(slot)]++)] = Occurrence{cell, position};
    }
    ++cell;
  });
}

const StaticIndex::List* StaticIndex::ListAt(std::int32_t cell, Kind kind) const {
  const std::int32_t at = listAt[static_cast<std::size_t>(cell) * 2 + kind];
  return at < 0 ? nullptr : &lists[static_cast<std::size_t>(at)];
}

double StaticIndex::Margin(const CellRange& range, const StaticSweepReach& reach) const {
  double margin = 0.0;
  for (std::int32_t column = range.firstColumn; column <= range.lastColumn; ++column) {
    for (std::int32_t row = range.firstRow; row <= range.lastRow; ++row) {
      for (const Kind kind : {Circles, Segments}) {
        const List* list = ListAt(column * rows + row, kind);
        // Large shapes are left out here because ForEachNear works out a margin for each of them.
        if (list && !list->small.empty()) margin = std::max(margin, reach.Margin(list->box, list->radius));
      }
    }
  }
  return margin;
}

// A few near shapes are sorted by position; many are set as bits of the
// list's positions and read back in order, which walks the list's length
// in words rather than sorting them.
void StaticIndex::GatherNear(std::int32_t cell, Kind kind, const StaticSweepReach& reach, double margin,
                             std::vector<std::int32_t>& positions) {
  positions.clear();
  const List* list = ListAt(cell, kind);
  if (!list) return;
  ForEachNear(*list, reach, margin, [&positions](std::int32_t position) {
    positions.push_back(position);
    return true;
  });
  const std::size_t length = list->small.size() + list->large.size() + list->unplaced.size();
  // In a list of 320, up to 19 near shapes are sorted and 20 or more go through the bits. An
  // indexed list is never empty, so having no near shapes also ends here.
  if (positions.size() * 16 < length) {
    std::sort(positions.begin(), positions.end());
    return;
  }
  std::int32_t last = 0;
  for (const std::int32_t position : positions) last = std::max(last, position);
  nearBits.assign(static_cast<std::size_t>(last) / 64 + 1, 0);
  for (const std::int32_t position : positions) {
    nearBits[static_cast<std::size_t>(position) / 64] |= std::uint64_t{1} << (position % 64);
  }
  positions.clear();
  for (std::size_t word = 0; word < nearBits.size(); ++word) {
    // Clearing the lowest set bit each time yields ascending positions: bit 2 of word 2 is
    // position 130.
    for (std::uint64_t bits = nearBits[word]; bits != 0; bits &= bits - 1) {
      positions.push_back(static_cast<std::int32_t>(word * 64 + static_cast<std::size_t>(__builtin_ctzll(bits))));
    }
  }
}

bool StaticIndex::ListedBefore(Kind kind, std::int32_t slot, std::int32_t cell, std::int32_t position,
                               const CellRange& range) const {
  const std::vector<std::int32_t>& first = firstOccurrence[kind];
  // Refuses slots the index was not built for, and a grid without rows, which would divide by zero
  // below.
  if (slot < 1 || static_cast<std::size_t>(slot) + 1 >= first.size() || rows <= 0) return false;
  const std::vector<Occurrence>& found = occurrences[kind];
  for (std::int32_t k = first[static_cast<std::size_t>(slot)]; k < first[static_cast<std::size_t>(slot) + 1]; ++k) {
    const Occurrence& occurrence = found[static_cast<std::size_t>(k)];
    // Occurrences ascend, so once one is at or past the given place no later one can come before
    // it.
    if (occurrence.cell > cell || (occurrence.cell == cell && occurrence.position >= position)) return false;
    // Undoes column * rows + row: with 4 rows, cell 9 is column 2, row 1.
    const std::int32_t column = occurrence.cell / rows;
    const std::int32_t row = occurrence.cell % rows;
    if (column >= range.firstColumn && column <= range.lastColumn && row >= range.firstRow && row <= range.lastRow) {
      return true;
    }
  }
  return false;
}

}  // namespace Collision2D
