#pragma once

#include "Renderer_RasterCommand.h"
#include "Renderer_SurfaceBlit.h"

namespace Renderer {

// A queued surface blit; holds its surface until the command is released.
class DrawSurfaceCommand : public RasterCommand {
 public:
  explicit DrawSurfaceCommand(const SurfaceBlit& blit) : blit(blit) {}

  void Execute(IRenderer& renderer) override;
  const SurfaceBlit& GetBlit() const { return blit; }

 private:
  SurfaceBlit blit;
};

}  // namespace Renderer
