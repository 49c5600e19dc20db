#pragma once

#include <array>

#include "OS_InputSystem.h"

union SDL_Event;

namespace OS {

// Keyboard and buttons as SDL's event pump last saw them; the pointer from the
// desktop, so that positions outside the window are known too.
class SdlInputSystem : public InputSystem {
 public:
  // The window system tells of each pump and of every event it takes.
  void BeginEventPump();
  void NoteEvent(const SDL_Event& event);

  void ReadKeyboardState(std::uint8_t (&state)[VirtualKeyCount]) override;
  bool IsKeyDown(int virtualKey) override;
  bool IsKeyToggled(int virtualKey) override;

  void GetCursorPosition(int& x, int& y) override;
  void WarpCursor(int x, int y) override;
  void SetCursorVisible(bool visible) override;
  bool IsCursorVisible() override;

 private:
  // Keys and buttons that went down during the pumps since the state was
  // last read. The engine reads states once a step, and a pass may run no
  // step; a press released within the same pump (a touchpad tap, a remote
  // or scripted click) still reads as held by the next step that reads, and
  // as released by the first read after the pump that follows it.
  std::array<bool, VirtualKeyCount> wentDown{};
  bool readSincePump = false;

  struct Point {
    int x = 0;
    int y = 0;
    bool operator!=(const Point& other) const { return x != other.x || y != other.y; }
  };
  // On X11 the desktop-wide answer is cached until the next raw input event,
  // and a pointer moved by a warp (another program's, a remote desktop's or a
  // test tool's) makes none: it would read where it was until the next button
  // press. Such a move still reaches a window of ours as motion, so where
  // motion last put the pointer (in screen pixels) stands in until the desktop
  // answer changes again.
  Point desktopPointer;
  Point motionPointer;
  bool motionIsNewer = false;
};

SdlInputSystem& GetSdlInputSystem();

}  // namespace OS
