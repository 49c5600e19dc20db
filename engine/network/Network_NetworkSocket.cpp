/*
 * Opens a bound socket and switches on the options a caller asks for as bits. Open comes first,
 * since ApplyOptions works on the handle and type it stores; the destructor closes that handle.
 */
#include "Network_NetworkSocket.h"

namespace Network {

NetworkSocket::~NetworkSocket() { OS::CloseSocketHandle(handle); }

bool NetworkSocket::Open(std::int32_t socketType, const SocketAddress& bindAddress, bool reuseAddress) {
  // An entry that already has a handle reports success and ignores the arguments.
  if (handle != OS::InvalidSocket) return true;
  if (socketType != SocketTypeStream && socketType != SocketTypeDatagram) return false;
  const OS::SocketHandle opened =
      OS::OpenSocket(socketType == SocketTypeStream ? OS::SocketType::Stream : OS::SocketType::Datagram);
  if (opened == OS::InvalidSocket) return false;
  if ((reuseAddress && !OS::SetSocketOption(opened, OS::SocketOption::ReuseAddress, true)) ||
      !OS::BindSocket(opened, bindAddress.GetRaw())) {
    // The new handle is not stored yet, so it is closed here; the entry stays unopened and Open
    // may be tried again.
    OS::CloseSocketHandle(opened);
    return false;
  }
  handle = opened;
  type = socketType;
  return true;
}

bool NetworkSocket::ApplyOptions(std::uint32_t optionBits) {
  struct Row {
    std::uint32_t bit;
    OS::SocketOption option;
  };
  static constexpr Row rows[] = {
      {SOCKET_OPTION_BROADCAST, OS::SocketOption::Broadcast},
      {SOCKET_OPTION_DEBUG, OS::SocketOption::Debug},
      {SOCKET_OPTION_DONTROUTE, OS::SocketOption::DontRoute},
      {SOCKET_OPTION_KEEPALIVE, OS::SocketOption::KeepAlive},
      {SOCKET_OPTION_REUSEADDR, OS::SocketOption::ReuseAddress},
      {SOCKET_OPTION_NODELAY, OS::SocketOption::NoDelay},
  };
  // Bits 40 (8 + 32) set KeepAlive, then NoDelay. The first refusal ends the call, and options set
  // before it stay on.
  for (const Row& row : rows) {
    if ((optionBits & row.bit) && !OS::SetSocketOption(handle, row.option, true)) return false;
  }
  if ((optionBits & SOCKET_OPTION_NONBLOCKING) && !OS::SetNonBlocking(handle, true)) return false;
  // Lingering concerns streams only; a datagram socket ignores the bit.
  if ((optionBits & SOCKET_OPTION_LINGER) && type == SocketTypeStream &&
      !OS::SetSocketOption(handle, OS::SocketOption::Linger, true)) {
    return false;
  }
  return true;
}

}  // namespace Network
