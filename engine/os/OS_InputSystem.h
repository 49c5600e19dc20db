#pragma once

#include <cstdint>

namespace OS {

// One byte per virtual key, as the engine's input classes read the keyboard.
constexpr std::uint8_t KeyDownBit = 0x80;
constexpr std::uint8_t KeyToggledBit = 0x01;
constexpr int VirtualKeyCount = 256;

// Keyboard, mouse buttons and the pointer. Keys are virtual-key codes (see
// OS_VirtualKeys.h); mouse buttons are keys too. Pointer positions are screen
// pixels, y down.
//
// A press is kept until a step reads it. The game reads the keys once per
// step of game time, and one pass of the main loop (one event pump) may run
// no step, or several: a key or button that went down during the pumps
// since the state was last read reads as held by the next read, even when
// it came up again before it (a tap or a click inside one pump), and as
// released by the first read after the pump that follows. Every read counts
// (ReadKeyboardState, IsKeyDown, IsKeyToggled), so only a step's stages read
// keys. A back end that learns of keys from events latches such presses
// until that pump; the headless one reports exactly the state its test set,
// which stands until the test changes it.
class InputSystem {
 public:
  virtual ~InputSystem() = default;

  // The state as of the last event pump, with the presses kept as above:
  // KeyDownBit for keys and buttons held, KeyToggledBit for Caps, Num and
  // Scroll Lock when on.
  virtual void ReadKeyboardState(std::uint8_t (&state)[VirtualKeyCount]) = 0;
  virtual bool IsKeyDown(int virtualKey) = 0;
  virtual bool IsKeyToggled(int virtualKey) = 0;

  virtual void GetCursorPosition(int& x, int& y) = 0;
  // Best effort: some platforms do not let a program move the pointer.
  virtual void WarpCursor(int x, int y) = 0;
  virtual void SetCursorVisible(bool visible) = 0;
  virtual bool IsCursorVisible() = 0;
};

}  // namespace OS
