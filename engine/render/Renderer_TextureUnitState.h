#pragma once

#include "Renderer_TexturingState.h"

namespace Renderer {

constexpr int TextureUnitStateCount = 8;

// The texturing state of unit `Unit`. Every unit is a class of its own, so a
// pass can hold one state per unit and a technique restores each separately.
template <int Unit>
class TextureUnitState : public TexturingState {
  static_assert(0 <= Unit && Unit < TextureUnitStateCount, "texture-unit states exist for units 0 to 7");

 public:
  TextureUnitState* Clone() const override { return ENGINE_NEW TextureUnitState(*this); }
  void Apply(IRenderer* renderer) const override;
  void Fetch(IRenderer* renderer) override;
};

using TextureUnit0State = TextureUnitState<0>;
using TextureUnit1State = TextureUnitState<1>;
using TextureUnit2State = TextureUnitState<2>;
using TextureUnit3State = TextureUnitState<3>;
using TextureUnit4State = TextureUnitState<4>;
using TextureUnit5State = TextureUnitState<5>;
using TextureUnit6State = TextureUnitState<6>;
using TextureUnit7State = TextureUnitState<7>;

extern template class TextureUnitState<0>;
extern template class TextureUnitState<1>;
extern template class TextureUnitState<2>;
extern template class TextureUnitState<3>;
extern template class TextureUnitState<4>;
extern template class TextureUnitState<5>;
extern template class TextureUnitState<6>;
extern template class TextureUnitState<7>;

}  // namespace Renderer
