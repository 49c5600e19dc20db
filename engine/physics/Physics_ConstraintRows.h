#pragma once

#include "Math_Vector2D.h"
#include "Physics_ConstraintRowInfo.h"

namespace Physics2D {

// One row over the velocities of two bodies: linear x, y and angular of the
// first body, then of the second. Six contiguous floats.
struct JacobianRow {
  Math::Vector2D linear1;
  float angular1 = 0.0f;
  Math::Vector2D linear2;
  float angular2 = 0.0f;

  float Dot(const JacobianRow& other) const {
    return linear1.Dot(other.linear1) + angular1 * other.angular1 + linear2.Dot(other.linear2) +
           angular2 * other.angular2;
  }
  // The row applied to two bodies' (x, y, angular) triples.
  float Apply(const float* first, const float* second) const {
    return linear1.x * first[0] + linear1.y * first[1] + angular1 * first[2] + linear2.x * second[0] +
           linear2.y * second[1] + angular2 * second[2];
  }
};
static_assert(sizeof(JacobianRow) == 6 * sizeof(float), "rows are flat six-float records");

// A constraint's window into the solver's storage: index 0 is the
// constraint's first row, its other rows follow.
struct ConstraintRows {
  JacobianRow* jacobian = nullptr;
  float* bias = nullptr;
  float* softness = nullptr;
  float* lower = nullptr;
  float* upper = nullptr;
  ConstraintRowInfo* info = nullptr;
};

}  // namespace Physics2D
