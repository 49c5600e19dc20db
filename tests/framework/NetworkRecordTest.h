#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "Vantrel_NetworkFile.h"

namespace NetworkRecordTest {

using Bytes = std::vector<std::uint8_t>;

// What one network operation of an object writes.
inline Bytes Written(const std::function<void(Core::File&)>& write) {
  Vantrel::NetworkFile file;
  write(file);
  return file.GetBuffer().bytes;
}

// Runs `read` over the first `count` bytes (all of them by default), as a
// receiver's network file holds a payload; true when the file held out.
inline bool ReadBack(const Bytes& bytes, const std::function<void(Core::File&)>& read,
                     std::size_t count = static_cast<std::size_t>(-1)) {
  if (count > bytes.size()) count = bytes.size();
  Vantrel::NetworkFile file(bytes.data(), static_cast<int>(count));
  read(file);
  return !file.HasFailed() && file.GetRemaining() == 0;
}

// The last `count` bytes: a kind's own fields behind the game object's record.
inline Bytes Tail(const Bytes& bytes, std::size_t count) {
  return count > bytes.size() ? bytes : Bytes(bytes.end() - static_cast<std::ptrdiff_t>(count), bytes.end());
}

}  // namespace NetworkRecordTest
