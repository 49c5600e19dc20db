/*
 * Moves the whole group of stencil settings to or from the renderer in one call, and copies,
 * resets and compares it.
 */
#include "Renderer_StencilBufferState.h"

#include "Renderer_IRenderer.h"

namespace Renderer {

StencilBufferState* StencilBufferState::Clone() const { return ENGINE_NEW StencilBufferState(*this); }

void StencilBufferState::Apply(IRenderer* renderer) const { renderer->SetStencilBufferState(*this); }

void StencilBufferState::Fetch(IRenderer* renderer) { renderer->GetStencilBufferState(*this); }

void StencilBufferState::Reset() { *this = StencilBufferState(); }

bool StencilBufferState::operator==(const StencilBufferState& other) const {
  // Settings count even while the test is off: two disabled states with different masks are
  // unequal. A field added to the class needs a term here too.
  return compareFunction == other.compareFunction && failOperation == other.failOperation &&
         depthFailOperation == other.depthFailOperation && passOperation == other.passOperation &&
         reference == other.reference && mask == other.mask && writeMask == other.writeMask && enabled == other.enabled;
}

}  // namespace Renderer
