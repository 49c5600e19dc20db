/*
 * Turns a host and port into an IPv4 endpoint, and an address back into dotted text.
 */
#include "Network_SocketAddress.h"

namespace Network {

void SocketAddress::Set(const char* host, std::int32_t port, SocketAddress& out) {
  out.address = OS::InetAddress();
  // Port 40000 becomes -25536 here and is not stored.
  const auto asShort = static_cast<std::int16_t>(static_cast<std::uint16_t>(port));
  if (asShort > 0) out.address.portNet = OS::HostToNet16(static_cast<std::uint16_t>(asShort));
  // A null host keeps the previous text.
  if (!host) return;
  out.hostText = host;
  std::uint32_t resolved = 0;
  if (!OS::ParseDottedAddress(host, resolved) && !OS::ResolveHostAddress(host, resolved)) resolved = 0;
  if (resolved == 0xFFFFFFFFu) resolved = 0;
  out.address.addressNet = resolved;
}

void SocketAddress::UpdateHostText() { hostText = OS::FormatAddress(address.addressNet); }

}  // namespace Network
