#include "Vantrel_ReplayFrame.h"

#include <algorithm>
#include <cmath>

namespace Vantrel {
namespace {

// A frame with neither record: two flags, x, y and the frame time.
constexpr int SmallestFrameBytes = 1 + 1 + 4 + 4 + 4;

void WriteRecord(Core::File& file, const ReplayInputRecord& record) {
  file.WriteValue(static_cast<std::uint32_t>(record.codes.size()));
  if (!record.codes.empty()) file.Write(record.codes.data(), static_cast<int>(record.codes.size()));
  file.WriteValue(static_cast<std::uint32_t>(record.states.size()));
  for (const Input::InputFlags& state : record.states) {
    std::uint8_t bytes[Input::InputFlags::ByteCount];
    state.Write(bytes);
    file.Write(bytes, Input::InputFlags::ByteCount);
  }
}

// The counts are u32 on file; one that does not fit an int32 is more than
// any file holds and fails the count check like any other.
bool ReadRecord(Core::File& file, ReplayInputRecord& record) {
  std::int32_t count = 0;
  if (!file.ReadCount(count, 1)) return false;
  record.codes.resize(static_cast<std::size_t>(count));
  if (count > 0) file.Read(record.codes.data(), count);
  if (!file.ReadCount(count, Input::InputFlags::ByteCount)) return false;
  record.states.reserve(static_cast<std::size_t>(count));
  for (std::int32_t i = 0; i < count; ++i) {
    std::uint8_t bytes[Input::InputFlags::ByteCount] = {};
    file.Read(bytes, Input::InputFlags::ByteCount);
    record.states.push_back(Input::InputFlags::Read(bytes));
  }
  return !file.HasFailed();
}

bool ReadFlag(Core::File& file, std::uint8_t& flag) {
  file.ReadValue(flag);
  return !file.HasFailed() && flag <= 1;
}

// The record a set flag promises; without one the frame has none.
bool ReadOptionalRecord(Core::File& file, std::uint8_t& flag, std::unique_ptr<ReplayInputRecord>& record) {
  if (!ReadFlag(file, flag)) return false;
  if (flag == 0) return true;
  record = std::make_unique<ReplayInputRecord>();
  return ReadRecord(file, *record);
}

bool ReadFrame(Core::File& file, ReplayFrame& frame) {
  if (!ReadOptionalRecord(file, frame.hasKeyboard, frame.keyboard)) return false;
  if (!ReadOptionalRecord(file, frame.hasMouse, frame.mouse)) return false;
  file.ReadValue(frame.mouseState.currentX);
  file.ReadValue(frame.mouseState.currentY);
  file.ReadValue(frame.frameTime);
  // A recorded dt is the length of the step that recorded it, never 0: a
  // replay frame of no time, or of a time that is not finite, would drive
  // every engine by a time that was never played.
  return !file.HasFailed() && std::isfinite(frame.frameTime) && frame.frameTime > 0.0f;
}

std::size_t RecordBytes(const ReplayInputRecord& record) {
  return 4 + record.codes.size() + 4 + record.states.size() * Input::InputFlags::ByteCount;
}

}  // namespace

std::size_t ReplayFrameBytes(const ReplayFrame& frame) {
  std::size_t bytes = SmallestFrameBytes;
  if (frame.hasKeyboard && frame.keyboard) bytes += RecordBytes(*frame.keyboard);
  if (frame.hasMouse && frame.mouse) bytes += RecordBytes(*frame.mouse);
  return bytes;
}

void WriteReplayFrames(Core::File& file, const std::vector<ReplayFrame>& frames) {
  const std::size_t stored = frames.empty() ? 0 : frames.size() - 1;
  file.WriteValue(static_cast<std::int32_t>(stored));
  for (std::size_t i = 0; i < stored; ++i) {
    const ReplayFrame& frame = frames[i];
    // A flag set without its record would promise bytes that never follow.
    const bool keyboard = frame.hasKeyboard && frame.keyboard;
    const bool mouse = frame.hasMouse && frame.mouse;
    file.WriteValue(static_cast<std::uint8_t>(keyboard ? 1 : 0));
    if (keyboard) WriteRecord(file, *frame.keyboard);
    file.WriteValue(static_cast<std::uint8_t>(mouse ? 1 : 0));
    if (mouse) WriteRecord(file, *frame.mouse);
    file.WriteValue(frame.mouseState.currentX);
    file.WriteValue(frame.mouseState.currentY);
    file.WriteValue(frame.frameTime);
  }
}

bool ReadReplayFrames(Core::File& file, std::vector<ReplayFrame>& frames) {
  frames.clear();
  std::int32_t count = 0;
  if (!file.ReadCount(count, SmallestFrameBytes)) return false;
  frames.reserve(static_cast<std::size_t>(count));
  for (std::int32_t i = 0; i < count; ++i) {
    ReplayFrame frame;
    if (!ReadFrame(file, frame)) {
      frames.clear();
      return false;
    }
    frames.push_back(std::move(frame));
  }
  return true;
}

}  // namespace Vantrel
