#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "Collision_CollisionGrid.h"
#include "Collision_SlotArray.h"
#include "Collision_StaticCollisionCircle.h"
#include "Collision_StaticCollisionLineSegment.h"
#include "Collision_StaticSweepReach.h"
#include "Collision_SubStepPlacements.h"

namespace Collision2D {

// The static shapes a layer's cells list, indexed by where each lies, so
// that a moved object finds those near it without walking its cells' whole
// lists, and by the cells that list each, so that the step knows where in
// an object's walk a shape comes first. Not on file: built from the cells
// and the shapes as they stand, again once a shape is entered, removed or
// given a new shape, or the grid is made anew.
//
// Each list of a cell is indexed in three parts: the shapes no wider and no
// taller than a cell, by their boxes' left sides, with the box around them
// all; the larger ones, each on its own; and those without a box of finite
// numbers (or without a shape), which are near every object.
class StaticIndex {
 public:
  enum Kind : std::uint8_t { Circles = 0, Segments = 1 };

  // An object's cells: columns and rows, first and last.
  struct CellRange {
    std::int32_t firstColumn;
    std::int32_t lastColumn;
    std::int32_t firstRow;
    std::int32_t lastRow;
  };

  void Invalidate() { built = false; }
  // Builds it unless it was built from the cells and shapes as they stand.
  void Refresh(const CollisionGrid& grid, const SlotArray<StaticCollisionCircle>& circles,
               const SlotArray<StaticCollisionLineSegment>& segments);

  // The margin an object of `reach` over `range` passes statics by: at
  // least the margin of every small shape any of its cells lists, so that
  // whether a static is near is one answer however many of the object's
  // cells list it. `reach` is usable.
  double Margin(const CellRange& range, const StaticSweepReach& reach) const;
  // The shapes of the cell's list of `kind` near an object of `reach` and
  // `margin` (from Margin): every shape but those `reach` lies Apart from by
  // `margin`, or by its own margin where that is larger (a shape wider or
  // taller than a cell), and those without a box of finite numbers. Visit
  // calls near(position) for each, in no promised order, while it answers
  // true; Gather fills `positions` with their positions in the list,
  // ascending.
  template <typename Near>
  void VisitNear(std::int32_t cell, Kind kind, const StaticSweepReach& reach, double margin, Near&& near) const {
    if (const List* list = ListAt(cell, kind)) ForEachNear(*list, reach, margin, near);
  }
  void GatherNear(std::int32_t cell, Kind kind, const StaticSweepReach& reach, double margin,
                  std::vector<std::int32_t>& positions);

  // Whether the shape of `kind` in `slot` is listed in a cell of `range`
  // before `cell` in the grid's order, or in `cell` before `position`: where
  // an object of that range walking its cells' lists meets it first.
  bool ListedBefore(Kind kind, std::int32_t slot, std::int32_t cell, std::int32_t position,
                    const CellRange& range) const;

 private:
  struct Placed {
    ReachBox box;
    // A circle's radius as its sweep reads it, 0 for a segment.
    float radius;
    std::int32_t position;
  };
  // One list of one cell.
  struct List {
    std::vector<Placed> small;
    std::vector<Placed> large;
    std::vector<std::int32_t> unplaced;
    // Around the small ones: their boxes, largest radius and widest side
    // along x.
    ReachBox box;
    float radius = 0.0f;
    float widest = 0.0f;
  };
  struct Occurrence {
    std::int32_t cell;
    std::int32_t position;
  };

  template <typename Shape>
  void IndexKind(Kind kind, const CollisionGrid& grid, const SlotArray<Shape>& shapes);
  // Calls near(position) for each near shape of the list, the small ones in
  // the order of their left sides, while it answers true.
  template <typename Near>
  void ForEachNear(const List& list, const StaticSweepReach& reach, double margin, Near&& near) const;
  const List* ListAt(std::int32_t cell, Kind kind) const;

  bool built = false;
  std::uint32_t circlesSet = 0;
  std::uint32_t segmentsSet = 0;
  std::int32_t rows = 0;
  // By cell * 2 + kind: the list's index into `lists`, or -1 for an empty list.
  std::vector<std::int32_t> listAt;
  std::vector<List> lists;
  // By kind: every slot's occurrences in the cells' lists, in the grid's
  // order, from firstOccurrence[slot] to firstOccurrence[slot + 1].
  std::vector<std::int32_t> firstOccurrence[2];
  std::vector<Occurrence> occurrences[2];
  // One bit a position of a list, for gathering many near shapes in order.
  std::vector<std::uint64_t> nearBits;
};

// The small shapes are walked only between the left sides that can still
// be near: one whose left side lies past the reach's right side by more
// than the margin, or whose right side (at most the widest side past its
// left) lies short of the reach's left side by more, is Apart. The slack
// keeps those bounds outside what float rounding of the separation can
// move. A margin that is not finite passes nothing by.
template <typename Near>
void StaticIndex::ForEachNear(const List& list, const StaticSweepReach& reach, double margin, Near&& near) const {
  if (!list.small.empty()) {
    if (!(margin < HUGE_VAL)) {
      for (const Placed& placed : list.small) {
        if (!near(placed.position)) return;
      }
    } else {
      const double slack =
          0.001 * (1.0 + std::max(reach.largestCoordinate, static_cast<double>(list.box.LargestCoordinate())));
      const double lowest = static_cast<double>(reach.shapes.minX) - margin - slack - list.widest;
      const double highest = static_cast<double>(reach.shapes.maxX) + margin + slack;
      auto placed = std::lower_bound(list.small.begin(), list.small.end(), lowest,
                                     [](const Placed& p, double x) { return static_cast<double>(p.box.minX) < x; });
      for (; placed != list.small.end() && static_cast<double>(placed->box.minX) <= highest; ++placed) {
        if (!reach.Apart(placed->box, margin) && !near(placed->position)) return;
      }
    }
  }
  for (const Placed& placed : list.large) {
    if (!reach.Apart(placed.box, std::max(margin, reach.Margin(placed.box, placed.radius))) &&
        !near(placed.position)) {
      return;
    }
  }
  for (const std::int32_t position : list.unplaced) {
    if (!near(position)) return;
  }
}

}  // namespace Collision2D
