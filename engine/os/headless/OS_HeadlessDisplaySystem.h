#pragma once

#include "OS_DisplaySystem.h"

namespace OS {

// One desktop of the fallback mode. Entering and leaving full screen succeed
// for any window that exists and change nothing: there is no screen.
class HeadlessDisplaySystem : public DisplaySystem {
 public:
  DisplayMode GetDesktopDisplayMode() override;
  std::vector<DisplayMode> GetDisplayModes(WindowHandle window) override;
  bool EnterFullScreen(WindowHandle window, const DisplayMode& mode, int logicalWidth, int logicalHeight) override;
  bool LeaveFullScreen(WindowHandle window) override;
};

HeadlessDisplaySystem& GetHeadlessDisplaySystem();

}  // namespace OS
