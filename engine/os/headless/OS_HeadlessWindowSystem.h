/*
 * Declares the window system used when there is no display. The inherited calls act on stored
 * records, and a few additional ones let tests set the screen area, read titles and icons back,
 * and drop waiting close requests. Windows are found by handle, and the queue holds handles rather
 * than records, so a window can go while a request for it waits.
 */
#pragma once

#include <deque>
#include <map>
#include <optional>
#include <string>

#include "OS_Headless.h"
#include "OS_IconFile.h"
#include "OS_WindowSystem.h"

namespace OS {

// Windows as plain records: no display, no decorations (frame and client
// coincide), sizes and positions exactly as asked. Close requests queue until
// the next pump.
class HeadlessWindowSystem : public WindowSystem {
 public:
  ScreenArea GetUsableScreenArea() override { return screenArea; }
  WindowHandle CreateWindow(int clientX, int clientY, int width, int height, CloseHandler onClose,
                            void* owner) override;
  bool DestroyWindow(WindowHandle window) override;
  bool IsWindow(WindowHandle window) override { return Find(window) != nullptr; }

  void SetTitle(WindowHandle window, const char* title) override;
  void SetIcon(WindowHandle window, const IconImage* icon) override;
  void SetVisible(WindowHandle window, bool visible) override;
  void SetBordered(WindowHandle window, bool bordered) override;
  void SetResizable(WindowHandle window, bool resizable) override;
  void SetTopMost(WindowHandle window, bool topMost) override;
  WindowState GetState(WindowHandle window) override;

  bool GetClientSize(WindowHandle window, int& width, int& height) override;
  void SetClientSize(WindowHandle window, int width, int height) override;
  bool GetClientOrigin(WindowHandle window, int& x, int& y) override;
  bool GetFramePosition(WindowHandle window, int& x, int& y) override { return GetClientOrigin(window, x, y); }
  void SetFramePosition(WindowHandle window, int x, int y) override;

  // No OpenGL here: no context is ever current.
  bool IsGLContextCurrent(WindowHandle) override { return false; }
  // Succeeds even for an unknown window, since there is no context to detach.
  bool DetachGLContext(WindowHandle) override { return true; }

  void RequestClose(WindowHandle window) override;
  bool DispatchNextEvent() override;

  void SetUsableScreenArea(const ScreenArea& area) { screenArea = area; }
  std::string GetTitle(WindowHandle window);
  const IconImage* GetIcon(WindowHandle window);
  void DropQueuedEvents() { closeRequests.clear(); }

 private:
  struct Record {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    WindowState state;
    std::string title;
    // Empty until SetIcon is given an icon, which keeps "no icon" apart from an icon of size zero.
    std::optional<IconImage> icon;
    CloseHandler onClose = nullptr;
    // Passed back to `onClose` as it is; the record neither owns nor frees it.
    void* owner = nullptr;
  };

  // Null when the handle is unknown. The pointer stays valid while other windows are added or
  // removed, because map entries do not move.
  Record* Find(WindowHandle window);

  std::map<WindowHandle, Record> windows;
  // Oldest request first. The same window may appear more than once.
  std::deque<WindowHandle> closeRequests;
  ScreenArea screenArea = Headless::DefaultScreenArea;
  // The last handle given out. It only counts up and is not lowered when a window is destroyed.
  WindowHandle lastHandle = 0;
};

HeadlessWindowSystem& GetHeadlessWindowSystem();

}  // namespace OS
