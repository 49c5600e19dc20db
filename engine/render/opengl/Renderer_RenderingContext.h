#pragma once

#include "Core_Object.h"
#include "OS_GL.h"
#include "Renderer_OpenGLExtensions.h"

namespace PAL {
class Window;
}

namespace Renderer {

// The OpenGL context of the renderer's window. A context the platform refuses
// is reported and ends the process: the engine never runs without one.
class RenderingContext : public Core::Object {
 public:
  explicit RenderingContext(PAL::Window* window);
  // Leaves no context current and deletes this one.
  ~RenderingContext() override;
  RenderingContext(const RenderingContext&) = delete;
  RenderingContext& operator=(const RenderingContext&) = delete;

  // Makes the context current on `window` (null: on the window it has),
  // fetches the driver's entry points and empties the extension lists.
  bool MakeCurrent(PAL::Window* window);

  const OpenGLExtensions& GetExtensions() const { return extensions; }

 private:
  OpenGLExtensions extensions;
  PAL::Window* window = nullptr;  // not owned
  OS::GLContextHandle context = nullptr;
};

}  // namespace Renderer
