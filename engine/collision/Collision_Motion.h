#pragma once

#include "Math_Matrix3x3.h"
#include "Math_Point2D.h"
#include "Math_Vector2D.h"

namespace Collision2D {

// A dynamic object's straight motion over one step as plain values: the pose
// at the start of the step (position without the turning centre, degrees),
// and what the step adds to it. Every transform the collision tests use to
// place or carry the object is built here, so that placing a point once and
// sharing it gives the very bits each test would have computed for itself.
struct Motion {
  Math::Point2D oldPosition;
  Math::Vector2D displacement;
  float oldOrientation = 0.0f;
  float orientationDelta = 0.0f;

  // The pose at fraction t of the step (0 the start, 1 the end).
  Math::Matrix3x3 PoseAt(float t) const {
    return Math::Matrix3x3::Translation(oldPosition.x + displacement.x * t, oldPosition.y + displacement.y * t) *
           Math::Matrix3x3::Rotation(oldOrientation + orientationDelta * t);
  }
  // The motion over fraction t of the step, and the same motion undone.
  Math::Matrix3x3 MotionOver(float t) const {
    return Math::Matrix3x3::Translation(displacement * t) * Math::Matrix3x3::Rotation(orientationDelta * t);
  }
  Math::Matrix3x3 ReverseMotionOver(float t) const {
    return Math::Matrix3x3::Translation(-(displacement * t)) * Math::Matrix3x3::Rotation(-(orientationDelta * t));
  }
};

}  // namespace Collision2D
