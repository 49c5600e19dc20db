#pragma once

#include <cstdint>

namespace Input {

// The five flags kept per key and per mouse button, one byte each and in this
// order wherever they are recorded. `held` is the input's own memory of the
// previous update; `down` follows the same rule as `triggered`.
struct InputFlags {
  static constexpr int ByteCount = 5;

  std::uint8_t pressed = 0;
  std::uint8_t triggered = 0;
  std::uint8_t held = 0;
  std::uint8_t down = 0;
  std::uint8_t up = 0;

  // Moves the flags on by one update. True when the input is down now or was
  // released in this update: the updates that go into a change list. `up`
  // answers for the one update that sees the release; pressing again clears it.
  bool Advance(bool isDown) {
    const bool wasHeld = held != 0;
    const bool edge = isDown && !wasHeld;
    pressed = isDown;
    triggered = edge;
    held = isDown;
    down = edge;
    up = !isDown && wasHeld;
    return isDown || wasHeld;
  }

  bool Any() const { return pressed || triggered || held || down || up; }

  void Write(std::uint8_t* out) const {
    out[0] = pressed;
    out[1] = triggered;
    out[2] = held;
    out[3] = down;
    out[4] = up;
  }

  static InputFlags Read(const std::uint8_t* in) { return InputFlags{in[0], in[1], in[2], in[3], in[4]}; }

  bool operator==(const InputFlags& other) const {
    return pressed == other.pressed && triggered == other.triggered && held == other.held && down == other.down &&
           up == other.up;
  }
  bool operator!=(const InputFlags& other) const { return !(*this == other); }
};

}  // namespace Input
