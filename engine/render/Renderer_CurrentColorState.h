#pragma once

#include "Math_Color.h"
#include "Renderer_State.h"

namespace Renderer {

// The current vertex colour. The renderer keeps the colour itself rather than
// a state object, so this state travels through SetColor and GetColor.
class CurrentColorState : public State {
 public:
  CurrentColorState* Clone() const override;
  void Apply(IRenderer* renderer) const override;
  void Fetch(IRenderer* renderer) override;
  void Reset() override;

  bool operator==(const CurrentColorState& other) const { return colour == other.colour; }
  bool operator!=(const CurrentColorState& other) const { return !(*this == other); }

  Math::Color colour = Math::Color(1.0f, 1.0f, 1.0f, 1.0f);
};

}  // namespace Renderer
