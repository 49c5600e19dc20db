#pragma once

#include <map>

#include "OS_WindowSystem.h"

struct SDL_Window;

namespace OS {

// SDL windows with an OpenGL compatibility surface. A window's handle is its
// SDL window id, which SDL never hands out twice.
class SdlWindowSystem : public WindowSystem {
 public:
  ScreenArea GetUsableScreenArea() override;
  WindowHandle CreateWindow(int clientX, int clientY, int width, int height, CloseHandler onClose,
                            void* owner) override;
  bool DestroyWindow(WindowHandle window) override;
  bool IsWindow(WindowHandle window) override { return windows.count(window) != 0; }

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
  bool GetFramePosition(WindowHandle window, int& x, int& y) override;
  void SetFramePosition(WindowHandle window, int x, int y) override;

  bool IsGLContextCurrent(WindowHandle window) override;
  bool DetachGLContext(WindowHandle window) override;

  void RequestClose(WindowHandle window) override;
  void BeginEventPump() override;
  bool DispatchNextEvent() override;
  bool IsDisplayLost() override;

  // The SDL window behind a handle, for the rest of the SDL back end; null
  // for a window the display has lost, which stays the engine's until it
  // destroys it (OS_SdlSessionEnd.h: IsWindowLost, IsDisplayLost).
  SDL_Window* Find(WindowHandle window) const;

 private:
  struct Record {
    SDL_Window* window = nullptr;
    CloseHandler onClose = nullptr;
    void* owner = nullptr;
    // The window's id on the display, 0 where the driver has none.
    unsigned long displayId = 0;
  };

  void DispatchClose(WindowHandle window);

  std::map<WindowHandle, Record> windows;
};

SdlWindowSystem& GetSdlWindowSystem();

}  // namespace OS
