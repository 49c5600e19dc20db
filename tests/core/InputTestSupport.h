#pragma once

#include "Input_InputFlags.h"

namespace InputTest {

using Flags = Input::InputFlags;

// The four answers a keyboard or a mouse gives for one key or button.
template <typename Device>
Flags FlagsOf(Device& device, int code) {
  Flags flags;
  flags.pressed = device.IsPressed(code);
  flags.triggered = device.IsTriggered(code);
  flags.down = device.IsDown(code);
  flags.up = device.IsUp(code);
  return flags;
}

inline Flags Answers(bool pressed, bool triggered, bool down, bool up) {
  Flags flags;
  flags.pressed = pressed;
  flags.triggered = triggered;
  flags.down = down;
  flags.up = up;
  return flags;
}

}  // namespace InputTest
