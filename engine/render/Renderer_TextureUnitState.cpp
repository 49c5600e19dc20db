/*
 * Routes each unit's state to the renderer's own setter and getter for that unit. The unit number
 * is a template argument, so UnitSlots picks a pointer to member function at compile time and no
 * switch runs. Apply passes the state to the setter, and Fetch passes it, modifiable, to the
 * getter. The bodies stay in this source; the explicit instantiations at its end supply what the
 * header's extern template lines promise.
 */
#include "Renderer_TextureUnitState.h"

#include "Renderer_IRenderer.h"

namespace Renderer {
namespace {

// The renderer's setter and getter of each unit.
template <int Unit>
struct UnitSlots;

// clang-format off
template <> struct UnitSlots<0> { static constexpr auto set = &IRenderer::SetTextureUnit0State; static constexpr auto get = &IRenderer::GetTextureUnit0State; };
template <> struct UnitSlots<1> { static constexpr auto set = &IRenderer::SetTextureUnit1State; static constexpr auto get = &IRenderer::GetTextureUnit1State; };
template <> struct UnitSlots<2> { static constexpr auto set = &IRenderer::SetTextureUnit2State; static constexpr auto get = &IRenderer::GetTextureUnit2State; };
template <> struct UnitSlots<3> { static constexpr auto set = &IRenderer::SetTextureUnit3State; static constexpr auto get = &IRenderer::GetTextureUnit3State; };
template <> struct UnitSlots<4> { static constexpr auto set = &IRenderer::SetTextureUnit4State; static constexpr auto get = &IRenderer::GetTextureUnit4State; };
template <> struct UnitSlots<5> { static constexpr auto set = &IRenderer::SetTextureUnit5State; static constexpr auto get = &IRenderer::GetTextureUnit5State; };
template <> struct UnitSlots<6> { static constexpr auto set = &IRenderer::SetTextureUnit6State; static constexpr auto get = &IRenderer::GetTextureUnit6State; };
template <> struct UnitSlots<7> { static constexpr auto set = &IRenderer::SetTextureUnit7State; static constexpr auto get = &IRenderer::GetTextureUnit7State; };
// clang-format on

}  // namespace

template <int Unit>
void TextureUnitState<Unit>::Apply(IRenderer* renderer) const {
  (renderer->*UnitSlots<Unit>::set)(*this);
}

template <int Unit>
void TextureUnitState<Unit>::Fetch(IRenderer* renderer) {
  (renderer->*UnitSlots<Unit>::get)(*this);
}

// One more unit needs a line here, a UnitSlots specialization, an extern line in the header and a
// higher TextureUnitStateCount.
template class TextureUnitState<0>;
template class TextureUnitState<1>;
template class TextureUnitState<2>;
template class TextureUnitState<3>;
template class TextureUnitState<4>;
template class TextureUnitState<5>;
template class TextureUnitState<6>;
template class TextureUnitState<7>;

}  // namespace Renderer
