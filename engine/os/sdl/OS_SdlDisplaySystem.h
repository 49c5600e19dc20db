#pragma once

#include "OS_DisplaySystem.h"

namespace OS {

// Display modes and full screen through SDL's video.
class SdlDisplaySystem : public DisplaySystem {
 public:
  DisplayMode GetDesktopDisplayMode() override;
  std::vector<DisplayMode> GetDisplayModes(WindowHandle window) override;
  bool EnterFullScreen(WindowHandle window, const DisplayMode& mode, int logicalWidth, int logicalHeight) override;
  bool LeaveFullScreen(WindowHandle window) override;
};

SdlDisplaySystem& GetSdlDisplaySystem();

}  // namespace OS
