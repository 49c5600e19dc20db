#pragma once

#include "OS_GL.h"

namespace OS {

// What a back end answers for the OpenGL functions of OS_GL.h; their comments
// say what each call means. A back end without OpenGL answers "no context"
// throughout.
class GLSystem {
 public:
  virtual ~GLSystem() = default;

  virtual bool HasGL() = 0;
  // A context on `window` with `samples` per pixel (0: none), current on the
  // calling thread.
  virtual GLContextHandle CreateContext(WindowHandle window, int samples) = 0;
  virtual void DeleteContext(GLContextHandle context) = 0;
  virtual bool MakeContextCurrent(WindowHandle window, GLContextHandle context) = 0;
  virtual bool HasCurrentContext() = 0;
  virtual void* GetProcAddress(const char* name) = 0;
  virtual bool SetSwapInterval(int interval) = 0;
  virtual void SwapBuffers(WindowHandle window) = 0;
  virtual bool GetDrawableSize(WindowHandle window, int& width, int& height) = 0;
  virtual GLSurfaceFormat GetSurfaceFormat() = 0;
};

}  // namespace OS
