#pragma once

#include <cstdint>

#include "Core_Object.h"
#include "Physics_RigidBody.h"

namespace Physics2D {

// What the solver needs to know of one row besides its numbers: the two
// bodies it couples and, for a friction row, the row whose multiplier bounds
// it (coefficient times that multiplier, both ways).
struct ConstraintRowInfo {
  Core::SmartPtr<RigidBody> body1;
  Core::SmartPtr<RigidBody> body2;
  // -1: the row's own bounds hold. A joint writes it relative to its first
  // row; the engine makes it absolute before the solve.
  std::int32_t linkedRow = -1;
  float coefficient = 0.0f;
};

}  // namespace Physics2D
