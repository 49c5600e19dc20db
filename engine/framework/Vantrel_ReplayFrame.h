#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Core_File.h"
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

// The replay-data file: an int32 frame count, then that many frame records.
// The last recorded frame is left out (a recording of n frames stores
// max(n - 1, 0)); the previous mouse position and moved flag are not stored.
void WriteReplayFrames(Core::File& file, const std::vector<ReplayFrame>& frames);
// The frame count before the frames.
constexpr std::size_t ReplayDataHeaderBytes = 4;
// The bytes WriteReplayFrames writes for one frame.
std::size_t ReplayFrameBytes(const ReplayFrame& frame);

// Reads a replay-data file from outside: every count is checked against the
// bytes left before anything is made for it; a flag other than 0 or 1, a
// frame time not finite and positive, or a file ending inside a frame refuses
// the whole file. False, with `frames` empty, for a refused file.
bool ReadReplayFrames(Core::File& file, std::vector<ReplayFrame>& frames);

}  // namespace Vantrel
