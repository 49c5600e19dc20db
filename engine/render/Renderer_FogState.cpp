/*
 * Exchanges the fog settings with the renderer and compares them field by field.
 */
#include "Renderer_FogState.h"

#include "Renderer_IRenderer.h"

namespace Renderer {

FogState* FogState::Clone() const { return ENGINE_NEW FogState(*this); }

void FogState::Apply(IRenderer* renderer) const { renderer->SetFogState(*this); }

void FogState::Fetch(IRenderer* renderer) { renderer->GetFogState(*this); }

void FogState::Reset() {
  // The assignment below overwrites every field, so the colour is saved first and put back
  // afterwards.
  const Math::Color kept = colour;
  *this = FogState();
  colour = kept;
}

bool FogState::operator==(const FogState& other) const {
  return fogMode == other.fogMode && colour == other.colour && fogStart == other.fogStart && fogEnd == other.fogEnd &&
         density == other.density && enabled == other.enabled;
}

}  // namespace Renderer
