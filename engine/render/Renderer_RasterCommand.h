#pragma once

#include "Core_Object.h"

namespace Renderer {

class IRenderer;

// 2D work queued during a pass and run over the finished scene at Present.
class RasterCommand : public Core::Object {
 public:
  virtual void Execute(IRenderer& renderer) = 0;
};

}  // namespace Renderer
