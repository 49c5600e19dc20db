#pragma once

#include <cstdint>

#include "Renderer_State.h"

namespace Renderer {

// The settings of one texture unit. The unit classes derived from it add no
// field; each applies these to its own unit.
class TexturingState : public State {
 public:
  void Apply(IRenderer* renderer) const override = 0;
  void Fetch(IRenderer* renderer) override = 0;
  // Every default but textureGeneration and oneDimensional, which keep their values.
  void Reset() override;

  bool operator==(const TexturingState& other) const;
  bool operator!=(const TexturingState& other) const { return !(*this == other); }

  std::int32_t environmentMode = 1;  // 0 replace, 1 decal, 2 modulate, any other value blend
  // 0 nearest, 1 linear (mipmapped minification where the texture has mipmaps),
  // any other value nearest without mipmaps.
  std::int32_t filter = 0;
  // 0 repeat, 1 clamp, 2 clamp to edge, 3 clamp to border, any other value clamp.
  std::int32_t wrapS = 0;
  std::int32_t wrapT = 0;  // unused by a one-dimensional unit
  bool enabled = false;
  bool textureGeneration = false;
  bool oneDimensional = false;  // the unit samples the 1D target instead of the 2D one
};

}  // namespace Renderer
