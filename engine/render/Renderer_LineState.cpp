/*
 * Sends the line width to the renderer or reads the recorded one back.
 */
#include "Renderer_LineState.h"

#include "Renderer_IRenderer.h"

namespace Renderer {

LineState* LineState::Clone() const { return ENGINE_NEW LineState(*this); }

void LineState::Apply(IRenderer* renderer) const { renderer->SetLineState(*this); }

void LineState::Fetch(IRenderer* renderer) { renderer->GetLineState(*this); }

void LineState::Reset() { *this = LineState(); }

// Compares exactly: widths that differ by a rounding error are unequal.
bool LineState::operator==(const LineState& other) const { return width == other.width; }

}  // namespace Renderer
