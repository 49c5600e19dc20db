#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Input_InputFlags.h"
#include "Input_Mouse.h"

namespace Vantrel {

// One input device's changes in one recorded frame: the key (or button)
// codes and, in the same order, their states.
struct ReplayInputRecord {
  std::vector<std::uint8_t> codes;
  std::vector<Input::InputFlags> states;
};

// One frame of a replay: what the keyboard and the mouse reported and the
// frame's dt. The mouse position is kept even when the mouse has no record.
struct ReplayFrame {
  std::uint8_t hasKeyboard = 0;
  std::uint8_t hasMouse = 0;
  Input::MouseChangeRecord mouseState;
  std::unique_ptr<ReplayInputRecord> keyboard;
  std::unique_ptr<ReplayInputRecord> mouse;
  float frameTime = 0.0f;
};

}  // namespace Vantrel
