/*
 * Draws the stored blit at once when the command is run.
 */
#include "Renderer_DrawSurfaceCommand.h"

#include "Renderer_IRenderer.h"

namespace Renderer {

void DrawSurfaceCommand::Execute(IRenderer& renderer) { renderer.BlitSurface(blit); }

}  // namespace Renderer
