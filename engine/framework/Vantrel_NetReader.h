#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "Core_Bounds.h"
#include "Core_String.h"
#include "Network_Frame.h"
#include "Vantrel_NetworkFile.h"
#include "Vantrel_QelPlayer.h"

namespace Vantrel {

// Reads a received payload field by field, never past its end. The first
// field that does not fit fails the reader for good, and every later read
// yields nothing, so a handler checks once, after its reads.
class NetReader {
 public:
  NetReader(const std::uint8_t* data, std::int32_t size)
      : data(data), size(data && size > 0 ? static_cast<std::size_t>(size) : 0) {}

  bool Ok() const { return !failed; }
  std::size_t Remaining() const { return failed ? 0 : size - position; }
  const std::uint8_t* Here() const { return data + position; }

  std::int32_t Int32() {
    if (!Take(4)) return 0;
    return Network::ReadInt32LE(data + position - 4);
  }
  std::uint8_t U8() { return Take(1) ? data[position - 1] : 0; }
  // Bytes up to a NUL that lies inside the payload; the NUL is consumed.
  // For what is compared and let go (a password, a level's name).
  Core::String Text() { return Text(SIZE_MAX, nullptr); }
  // The same for what is kept: a longer text keeps its first `bound` bytes,
  // and the cut is said, naming `what` (ReportPeerCut).
  Core::String Text(std::size_t bound, const char* what) {
    // An empty payload has no buffer at all to search.
    if (failed || position == size) return Fail(), Core::String();
    const void* nul = std::memchr(data + position, 0, size - position);
    if (!nul) return Fail(), Core::String();
    const std::size_t length = static_cast<const std::uint8_t*>(nul) - (data + position);
    if (length > bound) ReportPeerCut(what, length, bound);
    Core::String text(reinterpret_cast<const char*>(data + position), std::min(length, bound));
    position += length + 1;
    return text;
  }
  // A player record whose name ends inside the payload; a name longer than
  // Core::MaxNameLength keeps its first bytes to that length.
  bool Record(QelPlayer& player) {
    if (failed || size - position < static_cast<std::size_t>(QelPlayer::RecordFixedSize)) return Fail(), false;
    const std::size_t nameAt = position + QelPlayer::RecordFixedSize - 1;
    const void* nul = std::memchr(data + nameAt, 0, size - nameAt);
    if (!nul) return Fail(), false;
    const std::size_t length = static_cast<const std::uint8_t*>(nul) - (data + nameAt);
    if (length > Core::MaxNameLength) ReportPeerCut("player name", length, Core::MaxNameLength);
    player.ReadRecord(data + position, Core::MaxNameLength);
    position = nameAt + length + 1;
    return true;
  }
  bool Skip(std::size_t count) { return Take(count); }

 private:
  bool Take(std::size_t count) {
    if (failed || size - position < count) return Fail(), false;
    position += count;
    return true;
  }
  void Fail() { failed = true; }

  const std::uint8_t* data;
  std::size_t size;
  std::size_t position = 0;
  bool failed = false;
};

}  // namespace Vantrel
