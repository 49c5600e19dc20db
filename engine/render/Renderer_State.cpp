/*
 * Default Apply and Fetch do nothing, leaving renderer and state unchanged.
 */
#include "Renderer_State.h"

namespace Renderer {

void State::Apply(IRenderer*) const {}

void State::Fetch(IRenderer*) {}

}  // namespace Renderer
