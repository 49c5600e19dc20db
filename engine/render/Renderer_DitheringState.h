/*
 * A render state of one flag that can be cloned, applied, fetched back and reset; dithering starts
 * switched on, and equality compares the flag.
 */
#pragma once

#include "Renderer_State.h"

namespace Renderer {

// Colour dithering.
class DitheringState : public State {
 public:
  DitheringState* Clone() const override;
  void Apply(IRenderer* renderer) const override;
  void Fetch(IRenderer* renderer) override;
  void Reset() override;

  bool operator==(const DitheringState& other) const;
  bool operator!=(const DitheringState& other) const { return !(*this == other); }

  bool enabled = true;
};

}  // namespace Renderer
