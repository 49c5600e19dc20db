#pragma once

#include <cstdint>

#include "Renderer_State.h"

namespace Renderer {

// Stencil test, its operations and masks.
class StencilBufferState : public State {
 public:
  StencilBufferState* Clone() const override;
  void Apply(IRenderer* renderer) const override;
  void Fetch(IRenderer* renderer) override;
  void Reset() override;

  bool operator==(const StencilBufferState& other) const;
  bool operator!=(const StencilBufferState& other) const { return !(*this == other); }

  std::int32_t compareFunction = CompareAlways;
  std::int32_t failOperation = StencilKeep;       // the stencil test fails
  std::int32_t depthFailOperation = StencilKeep;  // the stencil test passes and the depth test fails
  std::int32_t passOperation = StencilKeep;       // both tests pass
  std::int32_t reference = 0;
  std::uint32_t mask = 0xFFFFFFFFu;  // compare mask
  std::uint32_t writeMask = 0xFFFFFFFFu;
  bool enabled = false;
};

}  // namespace Renderer
