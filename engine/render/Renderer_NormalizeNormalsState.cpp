/*
 * Carries the enabled flag between this object and the renderer: Apply hands the whole state to
 * the renderer's setter, Fetch passes itself to the getter, and Reset assigns a freshly
 * constructed state, leaving enabled false.
 */
#include "Renderer_NormalizeNormalsState.h"

#include "Renderer_IRenderer.h"

namespace Renderer {

NormalizeNormalsState* NormalizeNormalsState::Clone() const { return ENGINE_NEW NormalizeNormalsState(*this); }

void NormalizeNormalsState::Apply(IRenderer* renderer) const { renderer->SetNormalizeNormalsState(*this); }

void NormalizeNormalsState::Fetch(IRenderer* renderer) { renderer->GetNormalizeNormalsState(*this); }

void NormalizeNormalsState::Reset() { *this = NormalizeNormalsState(); }

bool NormalizeNormalsState::operator==(const NormalizeNormalsState& other) const { return enabled == other.enabled; }

}  // namespace Renderer
