#pragma once

#include "Core_Object.h"
#include "Core_String.h"

namespace Vantrel {

// One session announcement heard on the network: which game it belongs to
// (the network id) and where its host answers. A plain value, copied freely.
class QelBroadcast : public Core::Object {
 public:
  QelBroadcast() = default;
  QelBroadcast(const Core::String& networkId, const Core::String& address, const Core::String& sessionName)
      : networkId(networkId), address(address), sessionName(sessionName) {}
  QelBroadcast(const QelBroadcast& other) = default;
  QelBroadcast& operator=(const QelBroadcast& other) = default;

  int VovoToLua(lua_State* L) override;

  const Core::String& GetNetworkID() const { return networkId; }
  const Core::String& GetAddress() const { return address; }
  const Core::String& GetSessionName() const { return sessionName; }

 private:
  Core::String networkId;
  Core::String address;
  Core::String sessionName;
};

}  // namespace Vantrel
