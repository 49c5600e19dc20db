#pragma once

#include <cstdint>

#include "Network_SocketAddress.h"
#include "Vantrel_NetworkFile.h"
#include "Vantrel_QelNet.h"
#include "Vantrel_QelPlayer.h"

namespace Testing {

// A client that has joined its host, by its flags (it has no session of its
// own): the host's messages reach it through its handler, from the address a
// client that never looked one up takes for its host's.
class JoinedClient : public Vantrel::QelNet {
 public:
  JoinedClient() {
    joined = 1;
    localPlayer = ENGINE_NEW Vantrel::QelPlayer("me", true, false, Network::SocketAddress());
    localPlayer->SetID(2);
    localPlayer->SetSynchronised(true);
  }
  // One message from the host, on the stream.
  void FromHost(std::int32_t messageId, const Vantrel::NetworkFile& payload) {
    const Core::MemoryBuffer& bytes = payload.GetBuffer();
    HandleClientMessage(messageId, bytes.GetData(), bytes.GetSize(), ClientStreamId, Network::SocketAddress());
  }
};

}  // namespace Testing
