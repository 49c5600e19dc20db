/*
 * Moves the ambient colour, viewer flag and lighting switch between this object and the renderer's
 * record; Reset rebuilds the defaults, which leave lighting off, and equality compares all three.
 */
#include "Renderer_LightingState.h"

#include "Renderer_IRenderer.h"

namespace Renderer {

LightingState* LightingState::Clone() const { return ENGINE_NEW LightingState(*this); }

void LightingState::Apply(IRenderer* renderer) const { renderer->SetLightingState(*this); }

void LightingState::Fetch(IRenderer* renderer) { renderer->GetLightingState(*this); }

void LightingState::Reset() { *this = LightingState(); }

bool LightingState::operator==(const LightingState& other) const {
  return ambient == other.ambient && localViewer == other.localViewer && enabled == other.enabled;
}

}  // namespace Renderer
