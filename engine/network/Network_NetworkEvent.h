#pragma once

#include <atomic>
#include <cstdint>

#include "Network_SocketAddress.h"

namespace Network {

class Qel_Session;
struct NetworkSocket;
struct NetworkEvent;

// A session's handler. For DataReceived, false keeps the buffer (the handler
// frees it with delete[]); true leaves it to the engine.
using NetworkHandler = bool (*)(NetworkEvent* event);

enum NetworkEventType : std::int32_t {
  SessionStarted = 0,
  AcceptResult = 1,
  ConnectResult = 2,
  DataReceived = 3,
  SendResult = 4,
  SocketCreated = 5,
  SocketClosed = 6,
  ConnectionClosed = 7,
  SessionEnded = 8,
  ConnectRequest = 9,
  SendRequest = 10,
  CloseRequest = 11,
};

// Everything a session reports, and the requests it queues for its network
// thread. A copy shares the buffer: exactly one copy owns it at a time.
struct NetworkEvent {
  NetworkEvent() = default;
  // The buffer is one framed message of exactly `bufferLength` bytes, whose
  // length was checked against the frame's own header before it got here.
  NetworkEvent(std::int32_t type, Qel_Session* session, NetworkHandler handler, std::int32_t socketId,
               NetworkSocket* socketReference, const SocketAddress& address, std::uint8_t* buffer,
               std::int32_t bufferLength, std::uint8_t failed);

  // Hands the event to its handler; frees a DataReceived buffer unless the
  // handler kept it.
  static bool Deliver(NetworkEvent* event);
  void FreeBuffer();

  NetworkHandler handler = nullptr;
  // CloseRequest: set once the network thread has removed the entry.
  std::atomic<std::uint8_t>* completion = nullptr;
  std::uint8_t* buffer = nullptr;
  std::int32_t bufferLength = 0;
  std::int32_t type = -1;
  Qel_Session* session = nullptr;
  std::int32_t socketId = -1;
  NetworkSocket* socketReference = nullptr;
  SocketAddress address;
  std::int32_t messageId = -1;
  std::uint8_t* data = nullptr;
  std::int32_t dataLength = 0;
  std::uint8_t failed = 0;
};

}  // namespace Network
