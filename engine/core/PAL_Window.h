#pragma once

#include <cstdint>

#include "Core_String.h"
#include "OS_WindowSystem.h"

namespace PAL {

// One top-level window able to carry the renderer's OpenGL context. It opens
// hidden, centred on the usable screen area when its client area fits there,
// and its close button asks the main loop to quit unless the close callback
// cancels.
class Window {
 public:
  // Called when the user asks to close the window; setting *cancel keeps it open.
  using CloseCallback = void (*)(Window* window, bool* cancel);

  // Creating a window is checked: without a display the process reports and ends.
  Window(int width, int height);
  virtual ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Detaches a current OpenGL context from the window and destroys it; a second
  // call does nothing. Platform failures here end the process.
  void Destory();

  void SetTitle(const char* text);
  const char* GetTitle() const { return title.c_str(); }
  // A file that cannot be read as an icon leaves the window as it is.
  void SetIcon(const char* iconFile);
  const char* GetIcon() const { return iconFile.c_str(); }

  // The surface format is fixed when the window is made; this records the
  // renderer's choice. Always succeeds.
  bool SetPixelFormat(int format);
  int GetPixelFormat() const { return pixelFormat; }

  // Style switches never change the client size.
  void SetBorder(bool on);
  void SetResizable(bool on);
  void SetMaximizeBox(bool on);
  void SetTopMost(bool on);
  void SetVisible(bool on);

  // Keeps the top-left corner of the frame.
  void SetClientSize(int width, int height);
  // The frame's top-left corner, in screen pixels.
  void SetPosition(int x, int y);
  void GetPosition(int* x, int* y) const;

  OS::WindowHandle GetHandle() const { return hwnd; }
  void SetCloseCallback(CloseCallback callback) { closeCallback = callback; }

 private:
  static void OnCloseRequest(void* owner);
  void ApplyStyle();

  // The back end that made the window answers for it to the end.
  OS::WindowSystem& system;
  OS::WindowHandle hwnd = 0;
  Core::String title;
  Core::String iconFile;
  [[maybe_unused]] bool minimizeBox = true;  // kept with the other style switches; nothing sets it yet
  bool maximizeBox = true;
  bool caption = true;
  bool border = true;
  bool visible = false;
  bool resizable = true;
  CloseCallback closeCallback = nullptr;
  std::int32_t pixelFormat = 0;
};

// Hands every waiting event to its window; false once the quit request is met,
// true when nothing more waits.
bool PumpMessages();
// Queued: the pass that posts it finishes, the next pump answers false.
// Safe from any thread.
void PostQuit();
// Whether a quit is posted that no pump has taken yet: the main loop ends at
// its next pump.
bool IsQuitPending();

}  // namespace PAL
