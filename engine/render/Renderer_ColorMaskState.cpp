#include "Renderer_ColorMaskState.h"

#include "Renderer_IRenderer.h"

namespace Renderer {

ColorMaskState* ColorMaskState::Clone() const { return ENGINE_NEW ColorMaskState(*this); }

void ColorMaskState::Apply(IRenderer* renderer) const { renderer->SetColorMaskState(*this); }

void ColorMaskState::Fetch(IRenderer* renderer) { renderer->GetColorMaskState(*this); }

void ColorMaskState::Reset() { *this = ColorMaskState(); }

bool ColorMaskState::operator==(const ColorMaskState& other) const {
  return red == other.red && green == other.green && blue == other.blue && alpha == other.alpha;
}

}  // namespace Renderer
