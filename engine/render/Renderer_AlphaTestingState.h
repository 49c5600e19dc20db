#pragma once

#include "Renderer_State.h"

namespace Renderer {

// Alpha test.
class AlphaTestingState : public State {
 public:
  AlphaTestingState* Clone() const override;
  void Apply(IRenderer* renderer) const override;
  void Fetch(IRenderer* renderer) override;
  void Reset() override;

  bool operator==(const AlphaTestingState& other) const;
  bool operator!=(const AlphaTestingState& other) const { return !(*this == other); }

  std::int32_t compareFunction = CompareAlways;
  float reference = 0.0f;  // the alpha compared with
  bool enabled = false;
};

}  // namespace Renderer
