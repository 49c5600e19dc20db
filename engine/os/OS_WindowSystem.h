#pragma once

#include <cstdint>

namespace OS {

struct IconImage;

// A window is known by a number that is never reused, so a stale handle is
// simply no longer a window. 0 is no window.
using WindowHandle = std::uint32_t;

// The part of the screen a window may cover (without panels and docks), in
// screen pixels.
struct ScreenArea {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

struct WindowState {
  bool visible = false;
  bool bordered = false;
  bool resizable = false;
  bool topMost = false;
};

// Called from the event pump when the user asks to close the window.
using CloseHandler = void (*)(void* owner);

// Top-level windows able to carry an OpenGL compatibility context, and the
// events that reach them. Positions are screen pixels, y down; a window's
// "frame" is its outer rectangle with decorations, its "client" the inside.
class WindowSystem {
 public:
  virtual ~WindowSystem() = default;

  virtual ScreenArea GetUsableScreenArea() = 0;

  // A hidden, resizable, decorated window whose client area is width x height
  // at (clientX, clientY). 0 on failure, with the reason in the last error.
  virtual WindowHandle CreateWindow(int clientX, int clientY, int width, int height, CloseHandler onClose,
                                    void* owner) = 0;
  // False, with the last error set, when the platform refused.
  virtual bool DestroyWindow(WindowHandle window) = 0;
  virtual bool IsWindow(WindowHandle window) = 0;

  virtual void SetTitle(WindowHandle window, const char* title) = 0;
  // Null leaves the window's icon as it is.
  virtual void SetIcon(WindowHandle window, const IconImage* icon) = 0;
  virtual void SetVisible(WindowHandle window, bool visible) = 0;
  virtual void SetBordered(WindowHandle window, bool bordered) = 0;
  virtual void SetResizable(WindowHandle window, bool resizable) = 0;
  virtual void SetTopMost(WindowHandle window, bool topMost) = 0;
  virtual WindowState GetState(WindowHandle window) = 0;

  virtual bool GetClientSize(WindowHandle window, int& width, int& height) = 0;
  // Keeps the frame's top-left corner where it is.
  virtual void SetClientSize(WindowHandle window, int width, int height) = 0;
  virtual bool GetClientOrigin(WindowHandle window, int& x, int& y) = 0;
  virtual bool GetFramePosition(WindowHandle window, int& x, int& y) = 0;
  virtual void SetFramePosition(WindowHandle window, int x, int y) = 0;

  // Whether the calling thread's current OpenGL context draws into the window.
  virtual bool IsGLContextCurrent(WindowHandle window) = 0;
  // Leaves the calling thread without a current context; false with the last
  // error set on failure.
  virtual bool DetachGLContext(WindowHandle window) = 0;

  // Queues the request the window's close button makes.
  virtual void RequestClose(WindowHandle window) = 0;
  // Called once before each pump's first DispatchNextEvent.
  virtual void BeginEventPump() {}
  // Takes one waiting event and hands it to its window's handler; false when
  // none was waiting.
  virtual bool DispatchNextEvent() = 0;
  // Whether the connection to the display the windows were on is gone.
  virtual bool IsDisplayLost() { return false; }
};

}  // namespace OS
