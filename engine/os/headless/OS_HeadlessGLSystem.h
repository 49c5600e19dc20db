/*
 * Implements the OpenGL interface for a back end without OpenGL. Queries answer with false, null
 * or a default format, and requests that need a context fail.
 */
#pragma once

#include "OS_GLSystem.h"

namespace OS {

// No OpenGL: no context is ever made, so the renderer draws nothing.
class HeadlessGLSystem : public GLSystem {
 public:
  bool HasGL() override { return false; }
  GLContextHandle CreateContext(WindowHandle window, int samples) override;
  // Nothing to release, as CreateContext returns only null.
  void DeleteContext(GLContextHandle) override {}
  bool MakeContextCurrent(WindowHandle window, GLContextHandle context) override;
  bool HasCurrentContext() override { return false; }
  void* GetProcAddress(const char*) override { return nullptr; }
  bool SetSwapInterval(int interval) override;
  void SwapBuffers(WindowHandle) override {}
  // Leaves both size arguments unwritten, so callers must check the result.
  bool GetDrawableSize(WindowHandle, int&, int&) override { return false; }
  GLSurfaceFormat GetSurfaceFormat() override { return GLSurfaceFormat(); }
};

HeadlessGLSystem& GetHeadlessGLSystem();

}  // namespace OS
