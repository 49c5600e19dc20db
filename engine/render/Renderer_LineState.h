/*
 * A render state of one value, the line width, which starts at one pixel and alone decides whether
 * two states are equal.
 */
#pragma once

#include "Renderer_State.h"

namespace Renderer {

// Rasterised line width.
class LineState : public State {
 public:
  LineState* Clone() const override;
  void Apply(IRenderer* renderer) const override;
  void Fetch(IRenderer* renderer) override;
  void Reset() override;

  bool operator==(const LineState& other) const;
  bool operator!=(const LineState& other) const { return !(*this == other); }

  float width = 1.0f;  // pixels
};

}  // namespace Renderer
