/*
 * Wraps the system's IPv4 socket calls and turns their results into booleans, IoResult and
 * ConnectStatus. Addresses are converted by ToNative and FromNative, which leave port and address
 * in network byte order, and sends and receives end in Outcome, which sorts errno. Handles are
 * plain descriptors without an owner object, so whoever opens or accepts one must close it through
 * CloseSocketHandle. The state shared between calls is the local address override, guarded by a
 * mutex.
 */
#include "OS_Socket.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <ifaddrs.h>
#include <mutex>
#include <net/if.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace OS {

namespace {

sockaddr_in ToNative(const InetAddress& address) {
  sockaddr_in native{};
  native.sin_family = AF_INET;
  native.sin_port = address.portNet;
  native.sin_addr.s_addr = address.addressNet;
  return native;
}

InetAddress FromNative(const sockaddr_in& native) {
  InetAddress address;
  address.family = AF_INET;
  address.portNet = native.sin_port;
  address.addressNet = native.sin_addr.s_addr;
  return address;
}

bool IsClosedError(int error) {
  return error == ECONNRESET || error == ECONNABORTED || error == EPIPE || error == ETIMEDOUT ||
         error == ENOTCONN;
}

// Must run straight after the system call, before anything else can change errno. A result of 0 is
// Done with 0 bytes, not Closed: that is how a receive reports the end of a stream. An interrupted
// call counts as WouldBlock, so the caller's ordinary retry covers it.
IoResult Outcome(ssize_t result) {
  if (result >= 0) return {IoStatus::Done, static_cast<std::int64_t>(result)};
  const int error = errno;
  if (error == EAGAIN || error == EWOULDBLOCK || error == EINTR) return {IoStatus::WouldBlock, 0};
  return {IsClosedError(error) ? IoStatus::Closed : IoStatus::Error, 0};
}

bool SetIntOption(SocketHandle handle, int level, int name, int value) {
  return setsockopt(handle, level, name, &value, sizeof(value)) == 0;
}

std::mutex overrideMutex;
std::uint32_t overrideAddress = 0;
bool overrideSet = false;

// Restarts the poll when a signal interrupts it. The system may also report POLLERR or POLLHUP
// unasked; if they come without the requested event, the answer is false, as on a time-out.
bool WaitFor(SocketHandle handle, short events, int timeoutMs) {
  pollfd entry{handle, events, 0};
  int result;
  do {
    result = poll(&entry, 1, timeoutMs);
  } while (result < 0 && errno == EINTR);
  return result > 0 && (entry.revents & events) != 0;
}

}  // namespace

std::uint16_t HostToNet16(std::uint16_t value) { return htons(value); }
std::uint16_t NetToHost16(std::uint16_t value) { return ntohs(value); }
std::uint32_t HostToNet32(std::uint32_t value) { return htonl(value); }

SocketHandle OpenSocket(SocketType type) {
  const int kind = type == SocketType::Stream ? SOCK_STREAM : SOCK_DGRAM;
  // SOCK_CLOEXEC keeps the descriptor from leaking into a program this process starts with exec.
  return socket(AF_INET, kind | SOCK_CLOEXEC, 0);
}

bool BindSocket(SocketHandle handle, const InetAddress& address) {
  const sockaddr_in native = ToNative(address);
  return bind(handle, reinterpret_cast<const sockaddr*>(&native), sizeof(native)) == 0;
}

bool GetSocketName(SocketHandle handle, InetAddress& address) {
  sockaddr_in native{};
  socklen_t length = sizeof(native);
  if (getsockname(handle, reinterpret_cast<sockaddr*>(&native), &length) != 0) return false;
  address = FromNative(native);
  return true;
}

bool SetSocketOption(SocketHandle handle, SocketOption option, bool on) {
  const int value = on ? 1 : 0;
  switch (option) {
    case SocketOption::Broadcast: return SetIntOption(handle, SOL_SOCKET, SO_BROADCAST, value);
    case SocketOption::Debug: return SetIntOption(handle, SOL_SOCKET, SO_DEBUG, value);
    case SocketOption::DontRoute: return SetIntOption(handle, SOL_SOCKET, SO_DONTROUTE, value);
    case SocketOption::KeepAlive: return SetIntOption(handle, SOL_SOCKET, SO_KEEPALIVE, value);
    case SocketOption::ReuseAddress: return SetIntOption(handle, SOL_SOCKET, SO_REUSEADDR, value);
    case SocketOption::NoDelay: return SetIntOption(handle, IPPROTO_TCP, TCP_NODELAY, value);
    case SocketOption::Linger: {
      // The "don't linger" option turned off means lingering on with a zero
      // time, so a close does not wait for the peer.
      linger setting{};
      // On a stream socket, on with zero seconds makes close discard unsent data and reset the
      // connection. Off returns to the default, where close comes back at once and the system goes
      // on sending what is queued.
      setting.l_onoff = on ? 1 : 0;
      setting.l_linger = 0;
      return setsockopt(handle, SOL_SOCKET, SO_LINGER, &setting, sizeof(setting)) == 0;
    }
  }
  return false;
}

bool SetNonBlocking(SocketHandle handle, bool on) {
  const int flags = fcntl(handle, F_GETFL, 0);
  if (flags < 0) return false;
  // The flags read above are written back with one bit changed, so other status flags on the
  // descriptor survive.
  return fcntl(handle, F_SETFL, on ? (flags | O_NONBLOCK) : (flags & ~O_NONBLOCK)) == 0;
}

// A failed query also answers false, the same as a blocking socket; ConnectWithin then stops at
// its own SetNonBlocking call.
bool IsNonBlocking(SocketHandle handle) {
  const int flags = fcntl(handle, F_GETFL, 0);
  return flags >= 0 && (flags & O_NONBLOCK) != 0;
}

bool ListenSocket(SocketHandle handle, int backlog) { return listen(handle, backlog) == 0; }

bool IsListeningSocket(SocketHandle handle) {
  int value = 0;
  socklen_t length = sizeof(value);
  return getsockopt(handle, SOL_SOCKET, SO_ACCEPTCONN, &value, &length) == 0 && value != 0;
}

SocketHandle AcceptConnection(SocketHandle listener, InetAddress& peer) {
  sockaddr_in native{};
  socklen_t length = sizeof(native);
  // On Linux an accepted socket does not inherit the listener's non-blocking flag, so it is asked
  // for here. Setting both flags in the call itself leaves no moment in which another thread's
  // exec could inherit the descriptor.
  const SocketHandle handle =
      accept4(listener, reinterpret_cast<sockaddr*>(&native), &length, SOCK_NONBLOCK | SOCK_CLOEXEC);
  if (handle >= 0) peer = FromNative(native);
  return handle;
}

ConnectStatus StartConnect(SocketHandle handle, const InetAddress& destination) {
  const sockaddr_in native = ToNative(destination);
  if (connect(handle, reinterpret_cast<const sockaddr*>(&native), sizeof(native)) == 0) {
    return ConnectStatus::Connected;
  }
  return errno == EINPROGRESS || errno == EAGAIN ? ConnectStatus::InProgress : ConnectStatus::Failed;
}

// SO_ERROR is 0 while the connect is still pending, so asking before the socket is writable would
// look like success. Reading it also clears it: a second call after a failure can answer true.
bool ConnectSucceeded(SocketHandle handle) {
  int error = 0;
  socklen_t length = sizeof(error);
  return getsockopt(handle, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0;
}

// Bounds the wait by making the socket non-blocking, starting the connect and polling for
// writability. Writable only means that the attempt has ended, so ConnectSucceeded decides how.
// After a failure or time-out the handle stays open and is still the caller's to close.
bool ConnectWithin(SocketHandle handle, const InetAddress& destination, int timeoutMs) {
  const bool wasNonBlocking = IsNonBlocking(handle);
  if (!wasNonBlocking && !SetNonBlocking(handle, true)) return false;
  ConnectStatus status = StartConnect(handle, destination);
  if (status == ConnectStatus::InProgress) {
    status = WaitFor(handle, POLLOUT, timeoutMs) && ConnectSucceeded(handle) ? ConnectStatus::Connected
                                                                              : ConnectStatus::Failed;
  }
  if (!wasNonBlocking) SetNonBlocking(handle, false);
  return status == ConnectStatus::Connected;
}

// MSG_NOSIGNAL turns a write to a broken connection into EPIPE, reported as Closed; without it
// SIGPIPE would by default end the process. A stream may take fewer bytes than size, so the caller
// must go on from the returned count.
IoResult SendBytes(SocketHandle handle, const void* data, std::size_t size) {
  // Never blocks: a caller that must write a whole frame waits for
  // writability itself, with a bound.
  return Outcome(send(handle, data, size, MSG_NOSIGNAL | MSG_DONTWAIT));
}

IoResult SendBytesTo(SocketHandle handle, const void* data, std::size_t size, const InetAddress& destination) {
  const sockaddr_in native = ToNative(destination);
  return Outcome(
      sendto(handle, data, size, MSG_NOSIGNAL | MSG_DONTWAIT, reinterpret_cast<const sockaddr*>(&native), sizeof(native)));
}

// Unlike the sends, this follows the socket's own mode: on a blocking socket it waits for data.
IoResult ReceiveBytes(SocketHandle handle, void* out, std::size_t size) { return Outcome(recv(handle, out, size, 0)); }

IoResult ReceiveBytesFrom(SocketHandle handle, void* out, std::size_t size, InetAddress& sender) {
  sockaddr_in native{};
  socklen_t length = sizeof(native);
  const ssize_t result = recvfrom(handle, out, size, 0, reinterpret_cast<sockaddr*>(&native), &length);
  // The sender is left as it was on failure. Nothing between recvfrom and Outcome makes a system
  // call, so errno still belongs to the receive.
  if (result >= 0) sender = FromNative(native);
  return Outcome(result);
}

std::int64_t BytesWaiting(SocketHandle handle) {
  int count = 0;
  if (ioctl(handle, FIONREAD, &count) != 0) return -1;
  return count;
}

int PollSockets(PollEntry* entries, std::size_t count, int timeoutMs) {
  std::vector<pollfd> native(count);
  for (std::size_t i = 0; i < count; ++i) {
    native[i].fd = entries[i].handle;
    native[i].events = static_cast<short>((entries[i].wantRead ? POLLIN : 0) | (entries[i].wantWrite ? POLLOUT : 0));
  }
  const int result = poll(native.data(), native.size(), timeoutMs);
  // An interrupted wait reads as a time-out. With a result of 0 or -1 the entries' readable,
  // writable and failed fields keep their earlier values, so look at them only after a positive
  // result.
  if (result <= 0) return result < 0 && errno != EINTR ? -1 : 0;
  for (std::size_t i = 0; i < count; ++i) {
    const short got = native[i].revents;
    entries[i].failed = (got & (POLLERR | POLLNVAL)) != 0;
    // A hang-up is readable: the read that follows finds the end of the stream.
    entries[i].readable = entries[i].wantRead && (got & (POLLIN | POLLHUP | POLLERR)) != 0;
    // Errors and hang-ups count as writable so that the next send meets the error instead of the
    // caller waiting on. For example, POLLHUP alone on an entry that wants both directions sets
    // readable and writable but not failed.
    entries[i].writable = entries[i].wantWrite && (got & (POLLOUT | POLLERR | POLLHUP)) != 0;
  }
  return result;
}

bool WaitWritable(SocketHandle handle, int timeoutMs) { return WaitFor(handle, POLLOUT, timeoutMs); }
bool WaitReadable(SocketHandle handle, int timeoutMs) { return WaitFor(handle, POLLIN, timeoutMs); }

// Leaves the descriptor open, so CloseSocketHandle is still needed afterwards.
void ShutdownSocket(SocketHandle handle) {
  if (handle >= 0) shutdown(handle, SHUT_RDWR);
}

void CloseSocketHandle(SocketHandle handle) {
  // Never retried: on Linux the descriptor is gone after close whatever it
  // returns, and another thread may already have been given the same number.
  if (handle >= 0) close(handle);
}

std::string FormatAddress(std::uint32_t addressNet) {
  in_addr native{};
  native.s_addr = addressNet;
  char text[INET_ADDRSTRLEN] = {};
  return inet_ntop(AF_INET, &native, text, sizeof(text)) ? std::string(text) : std::string();
}

bool ParseDottedAddress(const char* text, std::uint32_t& addressNet) {
  in_addr native{};
  if (!text || inet_pton(AF_INET, text, &native) != 1) return false;
  // Written only after a successful parse; SetLocalAddressOverride relies on its own 0 staying in
  // place otherwise.
  addressNet = native.s_addr;
  return true;
}

bool ResolveHostAddress(const char* host, std::uint32_t& addressNet) {
  if (!host || !*host) return false;
  addrinfo hints{};
  hints.ai_family = AF_INET;
  addrinfo* found = nullptr;
  if (getaddrinfo(host, nullptr, &hints, &found) != 0 || !found) return false;
  bool resolved = false;
  for (const addrinfo* entry = found; entry; entry = entry->ai_next) {
    // The first IPv4 entry wins. Its address is copied out before the list is freed below.
    if (entry->ai_family == AF_INET && entry->ai_addrlen >= sizeof(sockaddr_in)) {
      addressNet = reinterpret_cast<const sockaddr_in*>(entry->ai_addr)->sin_addr.s_addr;
      resolved = true;
      break;
    }
  }
  freeaddrinfo(found);
  return resolved;
}

std::string GetLocalHostName() {
  char name[256] = {};
  // A name cut to fit may come back without a terminator; the last byte, held back here, stays
  // zero and ends the string.
  if (gethostname(name, sizeof(name) - 1) != 0) return std::string();
  return std::string(name);
}

std::uint32_t GetLocalAddress() {
  {
    // The lock covers just the override and is released before the interfaces are listed.
    const std::lock_guard<std::mutex> locked(overrideMutex);
    if (overrideSet) return overrideAddress;
  }
  std::uint32_t found = htonl(INADDR_LOOPBACK);
  ifaddrs* interfaces = nullptr;
  if (getifaddrs(&interfaces) != 0) return found;
  for (const ifaddrs* entry = interfaces; entry; entry = entry->ifa_next) {
    // An interface without an address is listed with a null ifa_addr, so that test must come
    // first.
    if (!entry->ifa_addr || entry->ifa_addr->sa_family != AF_INET) continue;
    if (!(entry->ifa_flags & IFF_UP) || (entry->ifa_flags & IFF_LOOPBACK)) continue;
    found = reinterpret_cast<const sockaddr_in*>(entry->ifa_addr)->sin_addr.s_addr;
    break;
  }
  freeifaddrs(interfaces);
  return found;
}

void SetLocalAddressOverride(const char* dotted) {
  const std::lock_guard<std::mutex> locked(overrideMutex);
  std::uint32_t address = 0;
  // Null, empty or unparsable text clears the override, and GetLocalAddress goes back to the
  // interfaces.
  overrideSet = dotted && *dotted && ParseDottedAddress(dotted, address);
  overrideAddress = address;
}

}  // namespace OS
