/*
 * Carries the dithering switch to and from the renderer: Apply hands this object to the renderer's
 * setter, and Fetch lets the getter overwrite it.
 */
#include "Renderer_DitheringState.h"

#include "Renderer_IRenderer.h"

namespace Renderer {

DitheringState* DitheringState::Clone() const { return ENGINE_NEW DitheringState(*this); }

void DitheringState::Apply(IRenderer* renderer) const { renderer->SetDitheringState(*this); }

void DitheringState::Fetch(IRenderer* renderer) { renderer->GetDitheringState(*this); }

void DitheringState::Reset() { *this = DitheringState(); }

bool DitheringState::operator==(const DitheringState& other) const { return enabled == other.enabled; }

}  // namespace Renderer
