#pragma once

#include <cstdint>

#include "Math_Color.h"
#include "Renderer_State.h"

namespace Renderer {

// Fixed-function fog.
class FogState : public State {
 public:
  FogState* Clone() const override;
  void Apply(IRenderer* renderer) const override;
  void Fetch(IRenderer* renderer) override;
  // Every default but the colour, which keeps its value.
  void Reset() override;

  bool operator==(const FogState& other) const;
  bool operator!=(const FogState& other) const { return !(*this == other); }

  std::int32_t fogMode = 0;  // 0 linear, 1 exponential, any other value exponential squared
  Math::Color colour = Math::Color(1.0f, 1.0f, 1.0f, 1.0f);
  float fogStart = 0.0f;
  float fogEnd = 100.0f;
  float density = 0.0f;
  bool enabled = false;
};

}  // namespace Renderer
