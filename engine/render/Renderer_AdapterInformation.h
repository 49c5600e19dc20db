#pragma once

#include <cstdint>
#include <vector>

#include "Core_Object.h"
#include "OS_WindowSystem.h"
#include "Renderer_DisplayModes.h"
#include "Renderer_ExtensionList.h"

namespace Renderer {

// A framebuffer format, as asked for and as granted.
struct PixelFormatInfo {
  std::int32_t number = 0;  // requests: 0
  std::int32_t colorBits = 0;
  std::int32_t redBits = 0;  // requests: 0, not constrained
  std::int32_t greenBits = 0;
  std::int32_t blueBits = 0;
  std::int32_t alphaBits = 0;
  std::int32_t depthBits = 0;
  std::int32_t stencilBits = 0;
  std::int32_t samples = 0;
  bool multisample = false;
  std::int32_t swapMethod = 0;  // 1 exchange, 2 copy, 3 undefined, 0 none of these or not known
};

// What the display offers: its modes, the mode asked for full screen, the
// full-screen switch, and the framebuffer formats. One per process while a
// lock holds it (see AdapterLock).
class Adapter : public Core::Object {
 public:
  // Makes the adapter GetInstance answers; that pointer holds no reference.
  static Core::SmartPtr<Adapter> Create();
  static Core::SmartPtr<Adapter> GetInstance();
  ~Adapter() override;

  // The window whose display the modes and the full screen concern: its
  // display's modes are read anew.
  void AttachWindow(OS::WindowHandle window);

  void SetRequestedMode(const DisplayMode& mode) { requestedMode = mode; }
  const DisplayMode& GetRequestedMode() const { return requestedMode; }
  // Whether the best mode for the request could be shown.
  bool TestRequestedMode() const;
  // Shows the attached window full screen in the best mode for `mode`, the
  // picture scaled from mode's size where the best mode is another; false,
  // still windowed, when the platform refuses.
  bool ChangeDisplayMode(const DisplayMode& mode);
  // On: full screen in the requested mode unless already there. Off: back to
  // the desktop if full screen. A failure leaves the flag as it was.
  void SetFullScreen(bool on);
  bool IsFullScreen() const { return fullScreen; }

  // Records the request for the window's framebuffer and answers its format
  // number. The platform makes one framebuffer per window, so the answer is
  // always 1; the multisampling asked for reaches the context made next.
  std::int32_t ChoosePixelFormat(const PixelFormatInfo& request);
  // Lists the format the current context was given.
  void RecordPixelFormat();

  const DisplayModes& GetDisplayModes() const { return displayModes; }
  const DisplayMode& GetDesktopMode() const { return desktopMode; }
  const std::vector<PixelFormatInfo>& GetPixelFormats() const { return pixelFormats; }
  const std::vector<std::int32_t>& GetSampleCounts() const { return sampleCounts; }
  // The window-system extensions: none on this platform.
  const ExtensionList& GetWGLExtensions() const { return wglExtensions; }

 private:
  Adapter();

  bool fullScreen = false;
  DisplayModes displayModes;
  DisplayMode requestedMode{100, 100, 16, 60};
  DisplayMode desktopMode{100, 100, 16, 60};
  std::vector<PixelFormatInfo> pixelFormats;
  std::vector<std::int32_t> sampleCounts;
  ExtensionList wglExtensions;
  OS::WindowHandle window = 0;
};

}  // namespace Renderer
