#pragma once

#include <cstdint>

namespace PAL {
class Window;
}

namespace Renderer {

// What the renderer is created with and reports back; copied whole.
struct DisplaySettings {
  DisplaySettings() = default;
  // A window of this client size at the desktop's refresh rate and colour
  // depth, 24 depth bits, 8 stencil bits, no multisampling, windowed, no vsync.
  DisplaySettings(std::int32_t width, std::int32_t height);

  bool operator==(const DisplaySettings& other) const;
  bool operator!=(const DisplaySettings& other) const { return !(*this == other); }

  std::int32_t width = 0;  // client size in pixels
  std::int32_t height = 0;
  std::int32_t refreshRate = 0;  // Hz, asked for in full screen only
  std::int32_t multisample = 0;  // samples; 0 = none
  std::int32_t colorBits = 0;    // of the pixel format and of the full-screen mode
  std::int32_t depthBits = 0;
  std::int32_t stencilBits = 0;
  PAL::Window* window = nullptr;  // not counted: the application owns it
  bool fullScreen = false;
  bool vsync = false;
};

}  // namespace Renderer
