/*
 * Holds key bits and pointer state in plain memory: setters write them, and queries read them back
 * unchanged.
 */
#include "OS_HeadlessInputSystem.h"

#include <algorithm>
#include <iterator>

namespace OS {

void HeadlessInputSystem::ReadKeyboardState(std::uint8_t (&state)[VirtualKeyCount]) {
  std::copy(std::begin(keys), std::end(keys), std::begin(state));
}

void HeadlessInputSystem::GetCursorPosition(int& x, int& y) {
  x = cursorX;
  y = cursorY;
}

void HeadlessInputSystem::WarpCursor(int x, int y) {
  cursorX = x;
  cursorY = y;
}

// Codes outside the table are ignored. Other bits of the key are kept: clearing 0x80 in 0x81
// leaves 0x01.
void HeadlessInputSystem::SetKeyBit(int virtualKey, std::uint8_t bit, bool on) {
  if (virtualKey < 0 || virtualKey >= VirtualKeyCount) return;
  std::uint8_t& key = keys[virtualKey];
  key = static_cast<std::uint8_t>(on ? key | bit : key & ~bit);
}

void HeadlessInputSystem::Reset() {
  std::fill(std::begin(keys), std::end(keys), std::uint8_t{0});
  cursorX = 0;
  cursorY = 0;
  cursorVisible = true;
  cursorVisibilityCalls = 0;
}

// An out-of-range code reads as 0, neither down nor toggled.
std::uint8_t HeadlessInputSystem::Key(int virtualKey) const {
  return virtualKey >= 0 && virtualKey < VirtualKeyCount ? keys[virtualKey] : 0;
}

HeadlessInputSystem& GetHeadlessInputSystem() {
  static HeadlessInputSystem system;
  return system;
}

}  // namespace OS
