#include "Gui_SliceRecord.h"

#include "Core_File.h"

namespace GUI {

void SliceRecord::Save(Core::File& file) const {
  for (const float value : {x, y, width, height, innerLeft, innerRight, innerBottom, innerTop}) file.WriteValue(value);
}

void SliceRecord::Load(Core::File& file) {
  for (float* value : {&x, &y, &width, &height, &innerLeft, &innerRight, &innerBottom, &innerTop}) {
    file.ReadValue(*value);
  }
}

namespace {

// Files of this size or more are read by no reader of the engine.
constexpr std::int64_t MostFileBytes = std::int64_t{1} << 31;

OS::FileFault SliceFileFault(bool empty, bool counted, std::int32_t count, std::int64_t remaining) {
  if (empty) return OS::FileFault::Empty;
  if (!counted) return OS::FileFault::CutShort;
  const std::int64_t needed = std::int64_t{count} * SliceRecord::RecordBytes;
  if (count < 0 || needed >= MostFileBytes) return OS::FileFault::NotOfItsKind;
  return needed > remaining ? OS::FileFault::CutShort : OS::FileFault::None;
}

}  // namespace

std::vector<SliceRecord> ReadSliceFile(Core::File& file, OS::FileFault* fault) {
  const bool empty = file.GetRemaining() == 0;
  std::int32_t count = 0;
  file.ReadValue(count);
  const std::int64_t remaining = file.GetRemaining();
  if (fault) *fault = SliceFileFault(empty, !file.HasFailed(), count, remaining);
  // Records that start inside the file, the last one possibly cut short;
  // rounded up without a sum, which a stream reporting near the largest count
  // would overflow.
  const std::int64_t present =
      remaining / SliceRecord::RecordBytes + (remaining % SliceRecord::RecordBytes != 0 ? 1 : 0);
  const std::int64_t kept = count < 0 ? 0 : (count < present ? count : present);
  std::vector<SliceRecord> records(static_cast<std::size_t>(kept));
  for (SliceRecord& record : records) record.Load(file);
  return records;
}

void WriteSliceFile(Core::File& file, const std::vector<SliceRecord>& records) {
  file.WriteValue(static_cast<std::int32_t>(records.size()));
  for (const SliceRecord& record : records) record.Save(file);
}

}  // namespace GUI
