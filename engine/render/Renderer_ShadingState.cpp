/*
 * Passes the shade model to and from the renderer by handing over the whole object, which the
 * setter reads and the getter fills in.
 */
#include "Renderer_ShadingState.h"

#include "Renderer_IRenderer.h"

namespace Renderer {

ShadingState* ShadingState::Clone() const { return ENGINE_NEW ShadingState(*this); }

void ShadingState::Apply(IRenderer* renderer) const { renderer->SetShadingState(*this); }

void ShadingState::Fetch(IRenderer* renderer) { renderer->GetShadingState(*this); }

void ShadingState::Reset() { *this = ShadingState(); }

bool ShadingState::operator==(const ShadingState& other) const { return shadeModel == other.shadeModel; }

}  // namespace Renderer
