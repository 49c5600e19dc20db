#include "Renderer_CullingState.h"

#include "Renderer_IRenderer.h"

namespace Renderer {

CullingState* CullingState::Clone() const { return ENGINE_NEW CullingState(*this); }

void CullingState::Apply(IRenderer* renderer) const { renderer->SetCullingState(*this); }

void CullingState::Fetch(IRenderer* renderer) { renderer->GetCullingState(*this); }

void CullingState::Reset() { *this = CullingState(); }

bool CullingState::operator==(const CullingState& other) const {
  return face == other.face && enabled == other.enabled;
}

}  // namespace Renderer
