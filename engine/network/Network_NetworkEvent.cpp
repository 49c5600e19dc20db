/*
 * Builds a session's events, splits a framed message into id and payload, and settles who frees
 * the buffer once the handler has run.
 */
#include "Network_NetworkEvent.h"

#include "Network_Frame.h"

namespace Network {

NetworkEvent::NetworkEvent(std::int32_t type, Qel_Session* session, NetworkHandler handler, std::int32_t socketId,
                           NetworkSocket* socketReference, const SocketAddress& address, std::uint8_t* buffer,
                           std::int32_t bufferLength, std::uint8_t failed)
    : handler(handler),
      buffer(buffer),
      bufferLength(buffer ? bufferLength : 0),
      type(type),
      session(session),
      socketId(socketId),
      socketReference(socketReference),
      address(address),
      failed(failed) {
  // With a 20-byte buffer, the id comes from bytes 0 to 3 and data is the 12 bytes from offset 8.
  // Without a full header the defaults stay: id -1 and no data.
  if (buffer && bufferLength >= FrameHeaderSize) {
    messageId = ReadInt32LE(buffer);
    data = buffer + FrameHeaderSize;
    dataLength = bufferLength - FrameHeaderSize;
  }
}

void NetworkEvent::FreeBuffer() {
  delete[] buffer;
  buffer = nullptr;
  bufferLength = 0;
  // data points into the buffer just freed, so it must go too.
  data = nullptr;
  dataLength = 0;
}

bool NetworkEvent::Deliver(NetworkEvent* event) {
  if (event->type == DataReceived) {
    // Without a handler nobody can keep the buffer, so it is freed.
    const bool release = !event->handler || event->handler(event);
    if (release) event->FreeBuffer();
    return release;
  }
  if (event->handler) event->handler(event);
  return true;
}

}  // namespace Network
