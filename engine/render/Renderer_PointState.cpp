/*
 * Passes the point size to and from the renderer through its setter and getter; Reset assigns a
 * default-constructed state, which brings size back to 1.
 */
#include "Renderer_PointState.h"

#include "Renderer_IRenderer.h"

namespace Renderer {

PointState* PointState::Clone() const { return ENGINE_NEW PointState(*this); }

void PointState::Apply(IRenderer* renderer) const { renderer->SetPointState(*this); }

void PointState::Fetch(IRenderer* renderer) { renderer->GetPointState(*this); }

void PointState::Reset() { *this = PointState(); }

bool PointState::operator==(const PointState& other) const { return size == other.size; }

}  // namespace Renderer
