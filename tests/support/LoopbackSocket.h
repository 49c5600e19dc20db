#pragma once

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <utility>
#include <vector>

#include "RealTimeWait.h"

namespace Testing {

// A plain socket of the test's own on the loopback, as a peer or a host the
// engine knows nothing about: the tests' one piece of socket code.
class LoopbackSocket {
 public:
  explicit LoopbackSocket(int type) : fd(socket(AF_INET, type, 0)) {}
  ~LoopbackSocket() {
    if (fd >= 0) close(fd);
  }
  LoopbackSocket(LoopbackSocket&& other) noexcept : fd(std::exchange(other.fd, -1)) {}
  LoopbackSocket& operator=(LoopbackSocket&& other) noexcept {
    if (this != &other) {
      if (fd >= 0) close(fd);
      fd = std::exchange(other.fd, -1);
    }
    return *this;
  }
  LoopbackSocket(const LoopbackSocket&) = delete;
  LoopbackSocket& operator=(const LoopbackSocket&) = delete;

  static sockaddr_in Loopback(std::uint16_t port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
  }
  bool Connect(std::uint16_t port) {
    const sockaddr_in address = Loopback(port);
    return connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
  }
  bool Bind(std::uint16_t port) {
    const sockaddr_in address = Loopback(port);
    return bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
  }
  // A stream socket on a port the system chooses, whose connections the
  // system completes in a backlog of `backlog` before any is accepted.
  bool Listen(int backlog) { return Bind(0) && listen(fd, backlog) == 0; }
  // The next connection, or a socket without a descriptor.
  LoopbackSocket Accept() { return LoopbackSocket(accept(fd, nullptr, nullptr), Adopted{}); }
  std::uint16_t Port() const {
    sockaddr_in address{};
    socklen_t length = sizeof(address);
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    return ntohs(address.sin_port);
  }
  // Whether a read or an accept would find something within `within`.
  bool Readable(std::chrono::milliseconds within) const {
    pollfd entry{fd, POLLIN, 0};
    return poll(&entry, 1, static_cast<int>(within.count())) > 0;
  }
  bool SendAll(const std::vector<std::uint8_t>& bytes) {
    return send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
  }
  bool SendTo(const std::vector<std::uint8_t>& bytes, std::uint16_t port) {
    const sockaddr_in address = Loopback(port);
    return sendto(fd, bytes.data(), bytes.size(), 0, reinterpret_cast<const sockaddr*>(&address),
                  sizeof(address)) == static_cast<ssize_t>(bytes.size());
  }
  // Reads exactly `count` bytes, or fewer when the stream ends or stays quiet
  // for `quiet` (not 0, which would wait for ever): by default the shared
  // bound, for bytes or an end that must come.
  std::vector<std::uint8_t> ReadExactly(std::size_t count, std::chrono::milliseconds quiet = WaitBound) {
    const auto ms = quiet.count();
    timeval limit{static_cast<time_t>(ms / 1000), static_cast<suseconds_t>((ms % 1000) * 1000)};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof(limit));
    std::vector<std::uint8_t> bytes(count);
    std::size_t have = 0;
    while (have < count) {
      const ssize_t got = recv(fd, bytes.data() + have, count - have, 0);
      if (got <= 0) break;
      have += static_cast<std::size_t>(got);
    }
    bytes.resize(have);
    return bytes;
  }
  int fd;

 private:
  struct Adopted {};
  LoopbackSocket(int descriptor, Adopted) : fd(descriptor) {}
};

// A loopback UDP port nobody holds when it is chosen: a test's
// announcements stay off the game's own port, where another test may listen.
inline std::uint16_t FreeDatagramPort() {
  LoopbackSocket probe(SOCK_DGRAM);
  probe.Bind(0);
  return probe.Port();
}

}  // namespace Testing
