#include "OS_Backend.h"

#include "headless/OS_HeadlessInputSystem.h"
#include "headless/OS_HeadlessWindowSystem.h"
#include "sdl/OS_SdlInputSystem.h"
#include "sdl/OS_SdlWindowSystem.h"

namespace OS {
namespace {

BackendKind selected = BackendKind::Sdl;

}  // namespace

void SelectBackend(BackendKind kind) { selected = kind; }

BackendKind GetBackendKind() { return selected; }

WindowSystem& GetWindowSystem() {
  if (selected == BackendKind::Headless) return GetHeadlessWindowSystem();
  return GetSdlWindowSystem();
}

InputSystem& GetInputSystem() {
  if (selected == BackendKind::Headless) return GetHeadlessInputSystem();
  return GetSdlInputSystem();
}

}  // namespace OS
