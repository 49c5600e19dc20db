#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

#include "Network_SocketAddress.h"
#include "Network_StreamBuffer.h"

namespace Network {

// Socket types as the session's callers name them.
constexpr std::int32_t SocketTypeStream = 1;
constexpr std::int32_t SocketTypeDatagram = 2;

// Mode bits.
constexpr std::uint32_t SOCKET_MODE_WATCHED = 1;      // the network thread reads and raises events
constexpr std::uint32_t SOCKET_MODE_QUEUED_SEND = 2;  // Send queues for the network thread

// Option bits, applied in ascending order by CreateSocket.
constexpr std::uint32_t SOCKET_OPTION_BROADCAST = 1;
constexpr std::uint32_t SOCKET_OPTION_DEBUG = 2;
constexpr std::uint32_t SOCKET_OPTION_DONTROUTE = 4;
constexpr std::uint32_t SOCKET_OPTION_KEEPALIVE = 8;
constexpr std::uint32_t SOCKET_OPTION_REUSEADDR = 16;
constexpr std::uint32_t SOCKET_OPTION_NODELAY = 32;
constexpr std::uint32_t SOCKET_OPTION_NONBLOCKING = 64;
constexpr std::uint32_t SOCKET_OPTION_LINGER = 128;

// One socket of a session, or one connection accepted on a listening socket.
// The flags and lists are guarded by the session lock; the buffers by their
// mutexes; the use count keeps the entry (and its handle) alive while an
// operation uses it outside the session lock.
struct NetworkSocket {
  NetworkSocket() = default;
  NetworkSocket(const NetworkSocket&) = delete;
  NetworkSocket& operator=(const NetworkSocket&) = delete;
  ~NetworkSocket();

  // socket(), SO_REUSEADDR when asked (it must precede bind), bind.
  bool Open(std::int32_t socketType, const SocketAddress& bindAddress, bool reuseAddress);
  bool ApplyOptions(std::uint32_t optionBits);
  void AddUse() { useCount.fetch_add(1); }
  void ReleaseUse() { useCount.fetch_sub(1); }
  bool IsNonBlocking() const { return (options & SOCKET_OPTION_NONBLOCKING) != 0; }
  bool IsStream() const { return type == SocketTypeStream; }

  OS::SocketHandle handle = OS::InvalidSocket;
  std::int32_t type = -1;
  std::vector<std::uint8_t> receiveBuffer;
  std::vector<std::uint8_t> sendBuffer;
  std::mutex receiveMutex;
  std::mutex sendMutex;
  std::int32_t id = -1;
  std::atomic<std::uint32_t> mode{0};
  std::uint32_t options = 0;
  SocketAddress localAddress;
  std::atomic<std::int32_t> useCount{0};
  std::uint8_t isConnection = 0;
  // Changed under the session lock, read without it by the network thread.
  std::atomic<std::uint8_t> connecting{0};
  std::atomic<std::uint8_t> connected{0};
  std::atomic<std::uint8_t> closing{0};
  SocketAddress peerAddress;
  // Used by the network thread alone.
  StreamBuffer stream;
  // Real milliseconds (OS::RealMonotonicMs) at which the connection was
  // accepted, and at which the first byte of the frame now in progress came
  // (negative while no frame is in progress).
  double acceptedAtMs = 0.0;
  double frameStartedAtMs = -1.0;
  // A whole message has come from the peer: it has said what it wants, and
  // only its user, not the session, decides whether it stays.
  bool spoke = false;
};

}  // namespace Network
