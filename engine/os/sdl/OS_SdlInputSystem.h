#pragma once

#include "OS_InputSystem.h"

namespace OS {

// Keyboard and buttons as SDL's event pump last saw them; the pointer from the
// desktop, so that positions outside the window are known too.
class SdlInputSystem : public InputSystem {
 public:
  void ReadKeyboardState(std::uint8_t (&state)[VirtualKeyCount]) override;
  bool IsKeyDown(int virtualKey) override;
  bool IsKeyToggled(int virtualKey) override;

  void GetCursorPosition(int& x, int& y) override;
  void WarpCursor(int x, int y) override;
  void SetCursorVisible(bool visible) override;
  bool IsCursorVisible() override;
};

SdlInputSystem& GetSdlInputSystem();

}  // namespace OS
