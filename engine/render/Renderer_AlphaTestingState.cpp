#include "Renderer_AlphaTestingState.h"

#include "Renderer_IRenderer.h"

namespace Renderer {

AlphaTestingState* AlphaTestingState::Clone() const { return ENGINE_NEW AlphaTestingState(*this); }

void AlphaTestingState::Apply(IRenderer* renderer) const { renderer->SetAlphaTestingState(*this); }

void AlphaTestingState::Fetch(IRenderer* renderer) { renderer->GetAlphaTestingState(*this); }

void AlphaTestingState::Reset() { *this = AlphaTestingState(); }

bool AlphaTestingState::operator==(const AlphaTestingState& other) const {
  return compareFunction == other.compareFunction && reference == other.reference && enabled == other.enabled;
}

}  // namespace Renderer
