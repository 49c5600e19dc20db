#pragma once

#include "Math_Color.h"
#include "Renderer_State.h"

namespace Renderer {

// Fixed-function lighting and its light model.
class LightingState : public State {
 public:
  LightingState* Clone() const override;
  void Apply(IRenderer* renderer) const override;
  void Fetch(IRenderer* renderer) override;
  void Reset() override;

  bool operator==(const LightingState& other) const;
  bool operator!=(const LightingState& other) const { return !(*this == other); }

  Math::Color ambient = Math::Color(0.2f, 0.2f, 0.2f, 1.0f);  // global ambient light of the light model
  bool localViewer = true;
  bool enabled = false;
};

}  // namespace Renderer
