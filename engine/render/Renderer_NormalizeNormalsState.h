#pragma once

#include "Renderer_State.h"

namespace Renderer {

// Whether normals are renormalised after the model-view transform.
class NormalizeNormalsState : public State {
 public:
  NormalizeNormalsState* Clone() const override;
  void Apply(IRenderer* renderer) const override;
  void Fetch(IRenderer* renderer) override;
  void Reset() override;

  bool operator==(const NormalizeNormalsState& other) const;
  bool operator!=(const NormalizeNormalsState& other) const { return !(*this == other); }

  bool enabled = false;
};

}  // namespace Renderer
