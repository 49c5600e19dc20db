#pragma once

#include <cstdint>

#include "Core_String.h"
#include "OS_Socket.h"

namespace Network {

// One IPv4 endpoint and the host text it was made from. Two addresses are the
// same endpoint when port and address agree; family and text do not count.
class SocketAddress {
 public:
  SocketAddress() = default;
  SocketAddress(const char* host, std::int32_t port) { Set(host, port, *this); }
  explicit SocketAddress(const OS::InetAddress& raw) : address(raw) { address.family = 2; }

  // The port is read as a signed 16-bit number: 1 to 32767 are kept, 0 and
  // 32768 to 65535 (negative as a short) leave port 0. A host that is no
  // dotted address is looked up; an unresolved one, and 255.255.255.255 (the
  // old resolver's error value), leave address 0 with the text kept.
  static void Set(const char* host, std::int32_t port, SocketAddress& out);

  // Host text = the dotted form of the address.
  void UpdateHostText();

  bool operator==(const SocketAddress& other) const {
    return address.portNet == other.address.portNet && address.addressNet == other.address.addressNet;
  }
  bool operator!=(const SocketAddress& other) const { return !(*this == other); }

  const OS::InetAddress& GetRaw() const { return address; }
  std::uint16_t GetPort() const { return OS::NetToHost16(address.portNet); }
  std::uint32_t GetAddressNet() const { return address.addressNet; }
  void SetAddressNet(std::uint32_t addressNet) { address.addressNet = addressNet; }
  void SetPort(std::uint16_t port) { address.portNet = OS::HostToNet16(port); }
  const Core::String& GetHostText() const { return hostText; }
  void SetHostText(const Core::String& text) { hostText = text; }

 private:
  OS::InetAddress address;
  Core::String hostText;
};

}  // namespace Network
