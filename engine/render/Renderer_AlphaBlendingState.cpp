#include "Renderer_AlphaBlendingState.h"

#include "Renderer_IRenderer.h"

namespace Renderer {

AlphaBlendingState* AlphaBlendingState::Clone() const { return ENGINE_NEW AlphaBlendingState(*this); }

void AlphaBlendingState::Apply(IRenderer* renderer) const { renderer->SetAlphaBlendingState(*this); }

void AlphaBlendingState::Fetch(IRenderer* renderer) { renderer->GetAlphaBlendingState(*this); }

void AlphaBlendingState::Reset() { *this = AlphaBlendingState(); }

bool AlphaBlendingState::operator==(const AlphaBlendingState& other) const {
  return sourceFactor == other.sourceFactor && destinationFactor == other.destinationFactor && enabled == other.enabled;
}

}  // namespace Renderer
