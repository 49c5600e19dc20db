#pragma once

#include "Renderer_State.h"

namespace Renderer {

// Face culling.
class CullingState : public State {
 public:
  CullingState* Clone() const override;
  void Apply(IRenderer* renderer) const override;
  void Fetch(IRenderer* renderer) override;
  void Reset() override;

  bool operator==(const CullingState& other) const;
  bool operator!=(const CullingState& other) const { return !(*this == other); }

  std::int32_t face = 0;  // 0 culls back faces, any other value front faces
  bool enabled = true;
};

}  // namespace Renderer
