/*
 * Holds the polygon depth offset as a state that can be cloned, applied, fetched, reset and
 * compared.
 */
#pragma once

#include "Renderer_State.h"

namespace Renderer {

// Depth offset of filled polygons.
class TriangleOffsetState : public State {
 public:
  TriangleOffsetState* Clone() const override;
  void Apply(IRenderer* renderer) const override;
  void Fetch(IRenderer* renderer) override;
  void Reset() override;

  bool operator==(const TriangleOffsetState& other) const;
  bool operator!=(const TriangleOffsetState& other) const { return !(*this == other); }

  // Reset restores these initial values too.
  float offsetFactor = 0.0f;
  float offsetUnits = 0.0f;
  bool enabled = false;
};

}  // namespace Renderer
