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
        list.unplaced.push_back(position);
      } else if (placed.box.maxX - placed.box.minX <= side && placed.box.maxY - placed.box.minY <= side) {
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
  std::vector<std::int32_t> filled(first.begin(), first.end() - 1);
  cell = 0;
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

// Whether a shape is near is the shape's own answer, by the margin of its
// own box and radius, so that a shape two cells list is near in both or in
// neither. The small shapes are walked only between the left sides that can
// still be near by the margin of all of them, which is at least each one's:
// one whose left side lies past the reach's right side by more, or whose
// right side (at most the widest side past its left) lies short of the
// reach's left side by more, is Apart. The slack keeps those bounds outside
// what float rounding of the separation can move.
void StaticIndex::GatherNear(std::int32_t cell, Kind kind, const StaticSweepReach& reach,
                             std::vector<std::int32_t>& positions) const {
  const std::int32_t at = listAt[static_cast<std::size_t>(cell) * 2 + kind];
  if (at < 0) return;
  const List& list = lists[static_cast<std::size_t>(at)];
  const std::size_t start = positions.size();
  if (!list.small.empty()) {
    const double margin = reach.Margin(list.box, list.radius);
    if (!(margin < HUGE_VAL)) {
      for (const Placed& placed : list.small) positions.push_back(placed.position);
    } else {
      const double slack =
          0.001 * (1.0 + std::max(reach.largestCoordinate, static_cast<double>(list.box.LargestCoordinate())));
      const double lowest = static_cast<double>(reach.shapes.minX) - margin - slack - list.widest;
      const double highest = static_cast<double>(reach.shapes.maxX) + margin + slack;
      auto placed = std::lower_bound(list.small.begin(), list.small.end(), lowest,
                                     [](const Placed& p, double x) { return static_cast<double>(p.box.minX) < x; });
      for (; placed != list.small.end() && static_cast<double>(placed->box.minX) <= highest; ++placed) {
        if (!reach.Apart(placed->box, reach.Margin(placed->box, placed->radius))) positions.push_back(placed->position);
      }
    }
  }
  for (const Placed& placed : list.large) {
    if (!reach.Apart(placed.box, reach.Margin(placed.box, placed.radius))) positions.push_back(placed.position);
  }
  positions.insert(positions.end(), list.unplaced.begin(), list.unplaced.end());
  std::sort(positions.begin() + static_cast<std::ptrdiff_t>(start), positions.end());
}

bool StaticIndex::ListedBefore(Kind kind, std::int32_t slot, std::int32_t cell, std::int32_t position,
                               const CellRange& range) const {
  const std::vector<std::int32_t>& first = firstOccurrence[kind];
  if (slot < 1 || static_cast<std::size_t>(slot) + 1 >= first.size() || rows <= 0) return false;
  const std::vector<Occurrence>& found = occurrences[kind];
  for (std::int32_t k = first[static_cast<std::size_t>(slot)]; k < first[static_cast<std::size_t>(slot) + 1]; ++k) {
    const Occurrence& occurrence = found[static_cast<std::size_t>(k)];
    if (occurrence.cell > cell || (occurrence.cell == cell && occurrence.position >= position)) return false;
    const std::int32_t column = occurrence.cell / rows;
    const std::int32_t row = occurrence.cell % rows;
    if (column >= range.firstColumn && column <= range.lastColumn && row >= range.firstRow && row <= range.lastRow) {
      return true;
    }
  }
  return false;
}

}  // namespace Collision2D
