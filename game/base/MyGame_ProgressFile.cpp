#include "MyGame_ProgressFile.h"

#include <vector>

#include "Core_File.h"
#include "OS_FileSystem.h"

namespace ProgressFile {

void Read(const Core::String& path, std::int32_t* values, int count) {
  if (path.empty() || count <= 0) return;
  // The bytes start as the values' own image, so a short read keeps the rest.
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(count) * 4);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    bytes[i] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(values[i / 4]) >> (8 * (i % 4)));
  }
  Core::DiskFile file(path, 0);
  file.Read(bytes.data(), static_cast<int>(bytes.size()));
  file.Close();
  for (int k = 0; k < count; ++k) {
    std::uint32_t value = 0;
    for (int b = 3; b >= 0; --b) value = (value << 8) | bytes[static_cast<std::size_t>(k) * 4 + b];
    values[k] = static_cast<std::int32_t>(value);
  }
}

bool Write(const Core::String& path, const std::int32_t* values, int count) {
  if (path.empty() || count <= 0) return false;
  std::vector<std::uint8_t> bytes;
  bytes.reserve(static_cast<std::size_t>(count) * 4);
  for (int k = 0; k < count; ++k) {
    const auto value = static_cast<std::uint32_t>(values[k]);
    for (int b = 0; b < 4; ++b) bytes.push_back(static_cast<std::uint8_t>(value >> (8 * b)));
  }
  const Core::String temporary = path + ".tmp";
  // Whatever an earlier run left under the temporary name goes first: a
  // link there must not lead the write to another file.
  OS::RemoveFile(temporary.ToStdString());
  Core::DiskFile file;
  if (!file.Open(temporary, 1)) return false;
  file.Write(bytes.data(), static_cast<int>(bytes.size()));
  if (!file.Close()) {
    OS::RemoveFile(temporary.ToStdString());
    return false;
  }
  return OS::ReplaceFile(temporary.ToStdString(), path.ToStdString());
}

}  // namespace ProgressFile
