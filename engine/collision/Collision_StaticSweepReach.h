#pragma once

#include "Collision_SubStepPlacements.h"

namespace Collision2D {

// Where one step's sweeps of a moved object against static shapes can
// reach, for the broad phase to pass by the shapes they cannot meet. A sweep
// skips a static shape that lies, on some axis, farther from the box around
// every placement of the object's shapes than an allowance made of the
// object's thickness, its paths, the shape's path relative to it, their
// radii and a rounding allowance (Collision_GeometricCollision.cpp,
// CannotMeet); skipped, it leaves only what LeaveStaticSweepsUnmet leaves.
// Margin bounds that allowance over a whole group of shapes from the box
// around them and their largest radius, above what float rounding of the
// allowance can add, so that a shape Apart by it is one the sweep would
// skip: passing it by changes nothing but the cost.
struct StaticSweepReach {
  // False when the sweep skips nothing (a sub-step count past the placements'
  // cache, anything not finite): every shape is then near.
  bool usable = false;
  // The box around every placement of the object's shapes.
  ReachBox shapes;
  // The box around the sub-step positions, which the relative paths are
  // measured from.
  ReachBox positions;
  // The allowance's own terms: thickness (at least 0), longest path, largest
  // radius, and the reverse sub-step motion's entries as the relative path
  // reads them: turnX and turnY times a point's distance from the positions
  // on each axis, plus shift.
  double thickness = 0.0;
  double longestPath = 0.0;
  double largestRadius = 0.0;
  double turnX = 0.0;
  double turnY = 0.0;
  double shift = 0.0;
  // The largest coordinate of either box.
  double largestCoordinate = 0.0;

  // At least the allowance the sweep grants any shape whose box lies inside
  // `group` and whose radius is at most `groupRadius` (0 for segments).
  double Margin(const ReachBox& group, float groupRadius) const;
  // Whether a shape of box `box` lies farther than `margin` from the
  // object's shapes on some axis, measured as the sweep measures it.
  bool Apart(const ReachBox& box, double margin) const;
};

}  // namespace Collision2D
