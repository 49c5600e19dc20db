#pragma once

#include <cstdint>

#include "Renderer_Effect.h"
#include "Renderer_TextureUnitState.h"

namespace GUI {

// The effect of every GUI image quad and text glyph: texture unit 0
// modulated by the quad colour, clamped to the edge, blended over what lies
// behind, texels of alpha exactly 0 dropped, depth tested (less) but never
// written, lighting off. One technique of one pass.
class ImageEffect : public Renderer::Effect {
 public:
  static constexpr std::int32_t FilterNearest = 0;
  static constexpr std::int32_t FilterLinear = 1;

  ImageEffect();

  // Copies the filter mode into the pass's texture-unit state; whoever
  // changes the mode calls it.
  void UpdateStates() override;

  // The renderer's filter code for texture unit 0.
  std::int32_t filterMode = FilterNearest;

  // The very state the pass holds, so that UpdateStates reaches it.
  const Core::SmartPtr<Renderer::TextureUnit0State>& GetTextureUnitState() const { return textureUnitState; }

 private:
  Core::SmartPtr<Renderer::TextureUnit0State> textureUnitState;
};

}  // namespace GUI
