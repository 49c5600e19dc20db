/*
 * Carries what one host announced about its session as a plain value that can be kept in a vector
 * and copied. The manager writes the public fields, and other code can read them through the
 * getters.
 */
#pragma once

#include <cstdint>

#include "Core_Object.h"
#include "Core_String.h"
#include "Network_SocketAddress.h"

namespace Vantrel {

// One session announcement a client heard from a host, with its age.
class QelBroadcast : public Core::Object {
 public:
  QelBroadcast() = default;
  // The base is built anew instead of copied, so only the announcement's own fields pass from one
  // object to the other.
  QelBroadcast(const QelBroadcast& other) : Core::Object() { CopyFields(other); }
  QelBroadcast& operator=(const QelBroadcast& other) {
    CopyFields(other);
    return *this;
  }

  int VovoToLua(lua_State* L) override;

  const Core::String& GetHostName() const { return hostName; }
  const Core::String& GetNetworkID() const { return networkId; }
  Network::SocketAddress GetAddress() const { return address; }
  std::int32_t GetSessionMaxPlayers() const { return maxPlayers; }
  std::int32_t GetSessionPlayersNumber() const { return playerCount; }
  bool IsPasswordProtected() const { return passwordProtected != 0; }
  float GetAge() const { return age; }

  // Written by the manager when it records or refreshes an announcement.
  Core::String hostName;
  Core::String networkId;
  Network::SocketAddress address;
  std::int32_t maxPlayers = 0;
  std::int32_t playerCount = 0;
  // Grows by dt in each manager update and returns to 0 when the same address is heard again.
  float age = 0.0f;
  std::uint8_t passwordProtected = 0;

 private:
  // Serves both the copy constructor and assignment; a new field has to be added here or copies
  // lose it.
  void CopyFields(const QelBroadcast& other) {
    hostName = other.hostName;
    networkId = other.networkId;
    address = other.address;
    maxPlayers = other.maxPlayers;
    playerCount = other.playerCount;
    age = other.age;
    passwordProtected = other.passwordProtected;
  }
};

}  // namespace Vantrel
