/*
 * Carries the smooth or flat choice as a raw code; equality compares the codes, so 0 and 2 are
 * unequal although both mean flat.
 */
#pragma once

#include "Renderer_State.h"

namespace Renderer {

// Shade model.
class ShadingState : public State {
 public:
  ShadingState* Clone() const override;
  void Apply(IRenderer* renderer) const override;
  void Fetch(IRenderer* renderer) override;
  void Reset() override;

  bool operator==(const ShadingState& other) const;
  bool operator!=(const ShadingState& other) const { return !(*this == other); }

  std::int32_t shadeModel = 1;  // 1 smooth, any other value flat
};

}  // namespace Renderer
