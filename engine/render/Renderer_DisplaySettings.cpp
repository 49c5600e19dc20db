/*
 * Fills in display settings for a window of a given size from the desktop's current mode, and
 * compares two settings field by field.
 */
#include "Renderer_DisplaySettings.h"

#include "OS_Display.h"

namespace Renderer {

DisplaySettings::DisplaySettings(std::int32_t width, std::int32_t height) : width(width), height(height) {
  const OS::DisplayMode desktop = OS::GetDesktopDisplayMode();
  refreshRate = desktop.refreshRate;
  colorBits = desktop.colorBits;
  depthBits = 24;
  stencilBits = 8;
}

// The window is compared by address, so two windows of one size still make the settings differ.
bool DisplaySettings::operator==(const DisplaySettings& other) const {
  return width == other.width && height == other.height && refreshRate == other.refreshRate &&
         multisample == other.multisample && colorBits == other.colorBits && depthBits == other.depthBits &&
         stencilBits == other.stencilBits && window == other.window && fullScreen == other.fullScreen &&
         vsync == other.vsync;
}

}  // namespace Renderer
