#pragma once

#include "Renderer_State.h"

namespace Renderer {

// Depth test and depth writes.
class DepthBufferState : public State {
 public:
  DepthBufferState* Clone() const override;
  void Apply(IRenderer* renderer) const override;
  void Fetch(IRenderer* renderer) override;
  void Reset() override;

  bool operator==(const DepthBufferState& other) const;
  bool operator!=(const DepthBufferState& other) const { return !(*this == other); }

  std::int32_t compareFunction = CompareLess;
  bool enabled = true;
  bool writeEnabled = true;
};

}  // namespace Renderer
