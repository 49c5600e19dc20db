#pragma once

#include <cstdint>

#include "Engine_LineNode.h"

namespace Engine {

// The outline of a circle about the node's origin as line segments, one per
// `step` degrees.
class Circle : public LineNode {
 public:
  Circle(float radius, std::int32_t step);

  // Keeps the points, the colour and the opacity.
  Circle* Clone() const override;

  // Segments from each angle 0, step, 2 step, ... up to 360 to the next, the
  // first of zero length at (radius, 0, 0); step 5 gives 73 segments. A step
  // of 0 or less gives no outline.
  void BuildOutline(float radius, std::int32_t step);

 protected:
  Circle(const Circle& other) = default;
};

}  // namespace Engine
