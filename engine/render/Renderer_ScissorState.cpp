/*
 * Moves the scissor rectangle and its enabled flag to and from the renderer as one state. Equality
 * compares the rectangle even when both states are disabled, so disabled states can still differ.
 */
#include "Renderer_ScissorState.h"

#include "Renderer_IRenderer.h"

namespace Renderer {

ScissorState* ScissorState::Clone() const { return ENGINE_NEW ScissorState(*this); }

void ScissorState::Apply(IRenderer* renderer) const { renderer->SetScissorState(*this); }

void ScissorState::Fetch(IRenderer* renderer) { renderer->GetScissorState(*this); }

void ScissorState::Reset() { *this = ScissorState(); }

bool ScissorState::operator==(const ScissorState& other) const {
  return x == other.x && y == other.y && width == other.width && height == other.height && enabled == other.enabled;
}

}  // namespace Renderer
