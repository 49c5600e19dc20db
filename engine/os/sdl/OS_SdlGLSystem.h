/*
 * Declares the OpenGL system over SDL: window handles are looked up as SDL windows, and a context
 * must be current before entry points are fetched.
 */
#pragma once

#include "OS_GLSystem.h"

namespace OS {

// OpenGL compatibility contexts on SDL windows.
class SdlGLSystem : public GLSystem {
 public:
  bool HasGL() override { return true; }
  // When samples > 0 fails, tries once more with 0 before giving null.
  GLContextHandle CreateContext(WindowHandle window, int samples) override;
  void DeleteContext(GLContextHandle context) override;
  bool MakeContextCurrent(WindowHandle window, GLContextHandle context) override;
  bool HasCurrentContext() override;
  void* GetProcAddress(const char* name) override;
  bool SetSwapInterval(int interval) override;
  void SwapBuffers(WindowHandle window) override;
  bool GetDrawableSize(WindowHandle window, int& width, int& height) override;
  GLSurfaceFormat GetSurfaceFormat() override;
};

SdlGLSystem& GetSdlGLSystem();

}  // namespace OS
