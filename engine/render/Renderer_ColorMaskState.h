#pragma once

#include "Renderer_State.h"

namespace Renderer {

// Which colour channels are written.
class ColorMaskState : public State {
 public:
  ColorMaskState* Clone() const override;
  void Apply(IRenderer* renderer) const override;
  void Fetch(IRenderer* renderer) override;
  void Reset() override;

  bool operator==(const ColorMaskState& other) const;
  bool operator!=(const ColorMaskState& other) const { return !(*this == other); }

  bool red = true;
  bool green = true;
  bool blue = true;
  bool alpha = true;
};

}  // namespace Renderer
