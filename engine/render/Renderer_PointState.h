/*
 * Holds the point size as a cloneable state that can be applied, fetched, reset and compared, two
 * states being equal when their sizes are exactly equal.
 */
#pragma once

#include "Renderer_State.h"

namespace Renderer {

// Rasterised point size.
class PointState : public State {
 public:
  PointState* Clone() const override;
  void Apply(IRenderer* renderer) const override;
  void Fetch(IRenderer* renderer) override;
  void Reset() override;

  bool operator==(const PointState& other) const;
  bool operator!=(const PointState& other) const { return !(*this == other); }

  float size = 1.0f;  // pixels
};

}  // namespace Renderer
