/*
 * Reports one fixed display mode, and answers full-screen requests by asking the headless window
 * system whether the window exists.
 */
#include "OS_HeadlessDisplaySystem.h"

#include "OS_HeadlessWindowSystem.h"

namespace OS {

DisplayMode HeadlessDisplaySystem::GetDesktopDisplayMode() { return FallbackDisplayMode; }

std::vector<DisplayMode> HeadlessDisplaySystem::GetDisplayModes(WindowHandle) { return {FallbackDisplayMode}; }

// The mode and the logical size are ignored, so no request fails because of them.
bool HeadlessDisplaySystem::EnterFullScreen(WindowHandle window, const DisplayMode&, int, int) {
  return GetHeadlessWindowSystem().IsWindow(window);
}

bool HeadlessDisplaySystem::LeaveFullScreen(WindowHandle window) { return GetHeadlessWindowSystem().IsWindow(window); }

HeadlessDisplaySystem& GetHeadlessDisplaySystem() {
  static HeadlessDisplaySystem system;
  return system;
}

}  // namespace OS
