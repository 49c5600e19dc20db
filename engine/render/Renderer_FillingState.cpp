/*
 * Passes the polygon fill mode between this object and the renderer's record; Reset goes back to
 * mode 2, filled polygons.
 */
#include "Renderer_FillingState.h"

#include "Renderer_IRenderer.h"

namespace Renderer {

FillingState* FillingState::Clone() const { return ENGINE_NEW FillingState(*this); }

void FillingState::Apply(IRenderer* renderer) const { renderer->SetFillingState(*this); }

void FillingState::Fetch(IRenderer* renderer) { renderer->GetFillingState(*this); }

void FillingState::Reset() { *this = FillingState(); }

bool FillingState::operator==(const FillingState& other) const { return fillMode == other.fillMode; }

}  // namespace Renderer
