#pragma once

#include "Renderer_State.h"

namespace Renderer {

// Scissor test; the rectangle is in window pixels from the lower left corner.
class ScissorState : public State {
 public:
  ScissorState* Clone() const override;
  void Apply(IRenderer* renderer) const override;
  void Fetch(IRenderer* renderer) override;
  void Reset() override;

  bool operator==(const ScissorState& other) const;
  bool operator!=(const ScissorState& other) const { return !(*this == other); }

  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int32_t width = 640;
  std::int32_t height = 480;
  bool enabled = false;
};

}  // namespace Renderer
