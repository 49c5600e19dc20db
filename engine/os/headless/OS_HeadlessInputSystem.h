#pragma once

#include "OS_InputSystem.h"

namespace OS {

// Input exactly as the test set it; nothing changes between pumps on its own.
class HeadlessInputSystem : public InputSystem {
 public:
  HeadlessInputSystem() { Reset(); }

  void ReadKeyboardState(std::uint8_t (&state)[VirtualKeyCount]) override;
  bool IsKeyDown(int virtualKey) override { return (Key(virtualKey) & KeyDownBit) != 0; }
  bool IsKeyToggled(int virtualKey) override { return (Key(virtualKey) & KeyToggledBit) != 0; }

  void GetCursorPosition(int& x, int& y) override;
  void WarpCursor(int x, int y) override;
  void SetCursorVisible(bool visible) override {
    cursorVisible = visible;
    ++cursorVisibilityCalls;
  }
  bool IsCursorVisible() override { return cursorVisible; }

  // How often the pointer was shown or hidden since the last Reset.
  int GetCursorVisibilityCalls() const { return cursorVisibilityCalls; }

  void SetKeyBit(int virtualKey, std::uint8_t bit, bool on);
  void Reset();

 private:
  std::uint8_t Key(int virtualKey) const;

  std::uint8_t keys[VirtualKeyCount];
  int cursorX;
  int cursorY;
  bool cursorVisible;
  int cursorVisibilityCalls = 0;
};

HeadlessInputSystem& GetHeadlessInputSystem();

}  // namespace OS
