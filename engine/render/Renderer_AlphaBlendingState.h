#pragma once

#include "Renderer_State.h"

namespace Renderer {

// Blending of fragments into the colour buffer.
class AlphaBlendingState : public State {
 public:
  AlphaBlendingState* Clone() const override;
  void Apply(IRenderer* renderer) const override;
  void Fetch(IRenderer* renderer) override;
  void Reset() override;

  bool operator==(const AlphaBlendingState& other) const;
  bool operator!=(const AlphaBlendingState& other) const { return !(*this == other); }

  std::int32_t sourceFactor = BlendSourceAlpha;
  std::int32_t destinationFactor = BlendOneMinusSourceAlpha;
  bool enabled = false;
};

}  // namespace Renderer
