#include "Renderer_DepthBufferState.h"

#include "Renderer_IRenderer.h"

namespace Renderer {

DepthBufferState* DepthBufferState::Clone() const { return ENGINE_NEW DepthBufferState(*this); }

void DepthBufferState::Apply(IRenderer* renderer) const { renderer->SetDepthBufferState(*this); }

void DepthBufferState::Fetch(IRenderer* renderer) { renderer->GetDepthBufferState(*this); }

void DepthBufferState::Reset() { *this = DepthBufferState(); }

bool DepthBufferState::operator==(const DepthBufferState& other) const {
  return compareFunction == other.compareFunction && enabled == other.enabled && writeEnabled == other.writeEnabled;
}

}  // namespace Renderer
