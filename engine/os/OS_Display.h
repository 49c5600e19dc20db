#pragma once

// The desktop's display mode, for renderer settings that follow the desktop.
namespace OS {

struct DisplayMode {
  int width = 0;
  int height = 0;
  int colorBits = 0;    // bits per pixel in memory: 32 for the usual 8-bit RGB desktop
  int refreshRate = 0;  // Hz
};

// Answered without a display too: on the headless back end, without a
// display, and for whatever the platform cannot tell, 800 x 600 at 32 bits and
// 60 Hz.
DisplayMode GetDesktopDisplayMode();

}  // namespace OS
