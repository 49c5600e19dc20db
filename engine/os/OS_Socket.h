#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// IPv4 stream and datagram sockets over BSD sockets. The engine above speaks
// in handles, raw 16-byte IPv4 addresses and a handful of outcomes; errno and
// the system headers stay here.
namespace OS {

using SocketHandle = int;
constexpr SocketHandle InvalidSocket = -1;

// The 16 bytes of a sockaddr_in as they travel in the game's records: family
// (host order), port and address in network byte order, eight zero bytes.
struct InetAddress {
  std::uint16_t family = 2;
  std::uint16_t portNet = 0;
  std::uint32_t addressNet = 0;
  std::uint8_t zero[8] = {};
};
static_assert(sizeof(InetAddress) == 16, "an IPv4 address is 16 bytes on the wire");

enum class SocketType { Stream = 1, Datagram = 2 };

enum class SocketOption { Broadcast, Debug, DontRoute, KeepAlive, ReuseAddress, NoDelay, Linger };

// What a send or receive came to. Closed covers every error that means the
// peer or the connection is gone (reset, aborted, broken pipe, timed out, not
// connected); Error is anything else.
enum class IoStatus { Done, WouldBlock, Closed, Error };

struct IoResult {
  IoStatus status = IoStatus::Error;
  std::int64_t bytes = 0;
};

enum class ConnectStatus { Connected, InProgress, Failed };

// One entry of a readiness wait: what to wait for, then what happened.
struct PollEntry {
  SocketHandle handle = InvalidSocket;
  bool wantRead = false;
  bool wantWrite = false;
  bool readable = false;
  bool writable = false;
  bool failed = false;  // error or hang-up reported for the handle
};

std::uint16_t HostToNet16(std::uint16_t value);
std::uint16_t NetToHost16(std::uint16_t value);
std::uint32_t HostToNet32(std::uint32_t value);

SocketHandle OpenSocket(SocketType type);
bool BindSocket(SocketHandle handle, const InetAddress& address);
bool GetSocketName(SocketHandle handle, InetAddress& address);
bool SetSocketOption(SocketHandle handle, SocketOption option, bool on);
bool SetNonBlocking(SocketHandle handle, bool on);
bool IsNonBlocking(SocketHandle handle);
bool ListenSocket(SocketHandle handle, int backlog);
bool IsListeningSocket(SocketHandle handle);
// A new non-blocking handle, or InvalidSocket.
SocketHandle AcceptConnection(SocketHandle listener, InetAddress& peer);
ConnectStatus StartConnect(SocketHandle handle, const InetAddress& destination);
// After a non-blocking connect became writable: true when it succeeded.
bool ConnectSucceeded(SocketHandle handle);
// A blocking connect that gives up after `timeoutMs`; the socket's blocking
// mode is as before afterwards.
bool ConnectWithin(SocketHandle handle, const InetAddress& destination, int timeoutMs);

IoResult SendBytes(SocketHandle handle, const void* data, std::size_t size);
IoResult SendBytesTo(SocketHandle handle, const void* data, std::size_t size, const InetAddress& destination);
IoResult ReceiveBytes(SocketHandle handle, void* out, std::size_t size);
IoResult ReceiveBytesFrom(SocketHandle handle, void* out, std::size_t size, InetAddress& sender);
// Bytes waiting to be read (FIONREAD); -1 on error. On a datagram socket the
// size of the next datagram, which may be 0 for an empty one.
std::int64_t BytesWaiting(SocketHandle handle);

// Waits up to `timeoutMs` (negative: forever); the number of ready entries, 0
// on time-out, -1 on error.
int PollSockets(PollEntry* entries, std::size_t count, int timeoutMs);
bool WaitWritable(SocketHandle handle, int timeoutMs);
bool WaitReadable(SocketHandle handle, int timeoutMs);

// Both directions: a thread blocked on the socket wakes up.
void ShutdownSocket(SocketHandle handle);
// Closes once; the handle must not be used again whatever the result.
void CloseSocketHandle(SocketHandle handle);

// The dotted form of an address ("" when it cannot be formatted).
std::string FormatAddress(std::uint32_t addressNet);
// A dotted IPv4 address; false for anything else.
bool ParseDottedAddress(const char* text, std::uint32_t& addressNet);
// A host name through the resolver, IPv4 only.
bool ResolveHostAddress(const char* host, std::uint32_t& addressNet);
std::string GetLocalHostName();
// The first IPv4 address of an interface that is up and not loopback, else
// 127.0.0.1, unless a test set another with SetLocalAddressOverride.
std::uint32_t GetLocalAddress();
// Dotted text, or "" to go back to the interfaces.
void SetLocalAddressOverride(const char* dotted);

}  // namespace OS
