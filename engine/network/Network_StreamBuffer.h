#pragma once

#include <cstdint>
#include <vector>

#include "OS_Socket.h"

namespace Network {

// Reassembly of one stream socket's bytes into framed messages. It belongs to
// the socket entry and dies with it: descriptors are reused at once, so a
// record keyed by handle would hand a new connection the old one's bytes.
class StreamBuffer {
 public:
  enum class Outcome { Open, Closed, ProtocolError };

  // Reads what is waiting on `handle` and appends each complete message (a
  // new[] buffer of exactly its total length, header included) in stream
  // order. Closed: the peer closed or reset; ProtocolError: a header declared
  // an impossible length, and the buffer is freed.
  Outcome Receive(OS::SocketHandle handle, std::vector<std::uint8_t*>& messages);
  // The same cutting over bytes already in hand (tests and fuzzing).
  Outcome Feed(const std::uint8_t* bytes, std::size_t count, std::vector<std::uint8_t*>& messages);
  void Clear();
  std::size_t GetHeld() const { return held; }

 private:
  Outcome Cut(std::vector<std::uint8_t*>& messages);

  std::vector<std::uint8_t> bytes;
  std::size_t held = 0;
};

}  // namespace Network
