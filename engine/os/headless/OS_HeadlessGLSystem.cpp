/*
 * Refuses the OpenGL calls that can fail, setting the last error before returning so that the
 * caller has a reason to report.
 */
#include "OS_HeadlessGLSystem.h"

#include "OS_Error.h"

namespace OS {

GLContextHandle HeadlessGLSystem::CreateContext(WindowHandle, int) {
  SetLastError(SdlErrorCode, "no OpenGL on the headless back end");
  return nullptr;
}

bool HeadlessGLSystem::MakeContextCurrent(WindowHandle, GLContextHandle) {
  SetLastError(SdlErrorCode, "no such window");
  return false;
}

bool HeadlessGLSystem::SetSwapInterval(int) {
  SetLastError(SdlErrorCode, "no current OpenGL context");
  return false;
}

// One shared instance, built on the first call.
HeadlessGLSystem& GetHeadlessGLSystem() {
  static HeadlessGLSystem system;
  return system;
}

}  // namespace OS
