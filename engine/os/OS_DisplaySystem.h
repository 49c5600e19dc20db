#pragma once

#include <vector>

#include "OS_Display.h"

namespace OS {

// What a back end answers for the display functions of OS_Display.h; their
// comments say what each call means.
class DisplaySystem {
 public:
  virtual ~DisplaySystem() = default;

  virtual DisplayMode GetDesktopDisplayMode() = 0;
  virtual std::vector<DisplayMode> GetDisplayModes(WindowHandle window) = 0;
  virtual bool EnterFullScreen(WindowHandle window, const DisplayMode& mode, int logicalWidth, int logicalHeight) = 0;
  virtual bool LeaveFullScreen(WindowHandle window) = 0;
};

}  // namespace OS
