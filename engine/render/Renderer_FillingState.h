#pragma once

#include "Renderer_State.h"

namespace Renderer {

// Polygon rasterisation of front and back faces alike.
class FillingState : public State {
 public:
  FillingState* Clone() const override;
  void Apply(IRenderer* renderer) const override;
  void Fetch(IRenderer* renderer) override;
  void Reset() override;

  bool operator==(const FillingState& other) const;
  bool operator!=(const FillingState& other) const { return !(*this == other); }

  std::int32_t fillMode = 2;  // 0 points, 1 lines, any other value filled
};

}  // namespace Renderer
