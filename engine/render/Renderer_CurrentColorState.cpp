#include "Renderer_CurrentColorState.h"

#include "Renderer_IRenderer.h"

namespace Renderer {

CurrentColorState* CurrentColorState::Clone() const { return ENGINE_NEW CurrentColorState(*this); }

void CurrentColorState::Apply(IRenderer* renderer) const { renderer->SetColor(colour); }

void CurrentColorState::Fetch(IRenderer* renderer) { colour = renderer->GetColor(); }

void CurrentColorState::Reset() { *this = CurrentColorState(); }

}  // namespace Renderer
