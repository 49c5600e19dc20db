/*
 * Passes the depth offset settings to the renderer's setter and getter. Reset assigns a
 * default-constructed state, so the defaults are written once, in the header's member
 * initializers.
 */
#include "Renderer_TriangleOffsetState.h"

#include "Renderer_IRenderer.h"

namespace Renderer {

TriangleOffsetState* TriangleOffsetState::Clone() const { return ENGINE_NEW TriangleOffsetState(*this); }

void TriangleOffsetState::Apply(IRenderer* renderer) const { renderer->SetTriangleOffsetState(*this); }

void TriangleOffsetState::Fetch(IRenderer* renderer) { renderer->GetTriangleOffsetState(*this); }

void TriangleOffsetState::Reset() { *this = TriangleOffsetState(); }

bool TriangleOffsetState::operator==(const TriangleOffsetState& other) const {
  return offsetFactor == other.offsetFactor && offsetUnits == other.offsetUnits && enabled == other.enabled;
}

}  // namespace Renderer
