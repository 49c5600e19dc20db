/*
 * Gathers a stream's bytes and cuts them into whole messages. Receive reads from a socket and Feed
 * copies from memory; both append after the held bytes and call Cut, which keeps an unfinished
 * tail for the next call. `held` counts the valid bytes at the front of `bytes`, which may be
 * larger.
 */
#include "Network_StreamBuffer.h"

#include <cstring>

#include "Network_Frame.h"

namespace Network {

StreamBuffer::Outcome StreamBuffer::Receive(OS::SocketHandle handle, std::vector<std::uint8_t*>& messages) {
  const std::int64_t waiting = OS::BytesWaiting(handle);
  // Readable with nothing to read: the peer has gone.
  if (waiting <= 0) return Outcome::Closed;
  const auto count = static_cast<std::size_t>(waiting);
  // `held` never exceeds the size, so the subtraction cannot wrap.
  if (bytes.size() - held < count) bytes.resize(held + count);
  const OS::IoResult got = OS::ReceiveBytes(handle, bytes.data() + held, count);
  if (got.status == OS::IoStatus::Closed || (got.status == OS::IoStatus::Done && got.bytes == 0)) {
    return Outcome::Closed;
  }
  if (got.status != OS::IoStatus::Done) return Outcome::Open;
  held += static_cast<std::size_t>(got.bytes);
  return Cut(messages);
}

StreamBuffer::Outcome StreamBuffer::Feed(const std::uint8_t* data, std::size_t count,
                                         std::vector<std::uint8_t*>& messages) {
  if (bytes.size() - held < count) bytes.resize(held + count);
  if (count > 0) std::memcpy(bytes.data() + held, data, count);
  held += count;
  return Cut(messages);
}

StreamBuffer::Outcome StreamBuffer::Cut(std::vector<std::uint8_t*>& messages) {
  std::size_t start = 0;
  while (held - start >= static_cast<std::size_t>(FrameHeaderSize)) {
    const std::int32_t total = ReadInt32LE(bytes.data() + start + 4);
    if (!IsValidFrameLength(total)) {
      Clear();
      return Outcome::ProtocolError;
    }
    // With 250 bytes held and frames of 100 and 300, the first is cut and the other 150 bytes wait
    // at the front.
    if (held - start < static_cast<std::size_t>(total)) break;
    auto* message = new std::uint8_t[static_cast<std::size_t>(total)];
    std::memcpy(message, bytes.data() + start, static_cast<std::size_t>(total));
    messages.push_back(message);
    start += static_cast<std::size_t>(total);
  }
  if (start > 0) {
    // The ranges may overlap, which memcpy does not allow.
    std::memmove(bytes.data(), bytes.data() + start, held - start);
    held -= start;
  }
  return Outcome::Open;
}

void StreamBuffer::Clear() {
  // Swapping releases the storage; clear() would keep the capacity.
  std::vector<std::uint8_t>().swap(bytes);
  held = 0;
}

}  // namespace Network
