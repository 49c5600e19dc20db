#pragma once

#include <cstdint>
#include <vector>

#include "Core_Object.h"
#include "Core_String.h"
#include "Vantrel_NetMessages.h"
#include "Vantrel_QelBroadcast.h"
#include "Vantrel_QelPlayer.h"

namespace Vantrel {

class GameObject;
class QelGroup;

// The network game manager the game owns. This build has no sessions yet:
// the manager answers every question about the game's network state from the
// flags below, which nothing but a real session would set, and every
// operation that would start, join or feed a session refuses or does nothing.
// The lists a session would fill stay empty, so the framework's per-frame
// network steps run and find nothing.
class QelNet : public Core::Object {
 public:
  // Message id a client sends to everyone after it changed level.
  static constexpr std::int32_t ClientChangedLevelMessage = 16;

  QelNet() = default;
  QelNet(const QelNet&) = delete;
  QelNet& operator=(const QelNet&) = delete;

  int VovoToLua(lua_State* L) override;

  // Without a session there is nothing to poll.
  virtual void Update(float dt);

  bool Start(bool host, NetMessageCallback callback, const Core::String& sessionName,
             const Core::String& password, std::int32_t pollBudgetMs, std::int32_t pollIdleMs,
             std::int32_t sendRate, std::int32_t broadcastPort, std::int32_t gamePort);
  bool HostGame(const Core::String& playerName, std::int32_t maximumPlayers, std::int32_t broadcastScope,
                float announceSeconds);
  bool JoinGame(const Core::String& playerName, const Core::String& hostAddress, const Core::String& password);
  // True when a session was active and has been ended.
  bool Shutdown();

  // The is-host flag: stays set after a hosted game ended, until a client start.
  bool IsServer() const { return isHost != 0; }
  // A local player exists and, on the host, hosting runs; on a client, the join was accepted.
  bool IsNetworkGame() const;

  QelPlayer* GetLocalPlayer() const { return localPlayer.Get(); }
  QelPlayer* FindPlayerByID(std::int32_t playerId) const;

  void SendMessage(std::int32_t messageId, const void* data, std::int32_t size, QelGroup* group, bool reliable);
  void ResetRemoteKeyboards(float dt);
  void ListenForBroadcasts();
  // Session announcements heard so far, in the order received.
  const std::vector<QelBroadcast>& GetBroadcasts() const { return broadcasts; }
  void SetNetworkID(const Core::String& id) { networkId = id; }
  const Core::String& GetNetworkID() const { return networkId; }

  bool AddNetObject(GameObject* object, std::int32_t layerIndex, QelPlayer* owner);
  bool RemoveNetObject(GameObject* object);
  GameObject* FindBaseNetObject(const Core::String& name) const;
  void ClearBaseNetObjects() { baseNetObjects.clear(); }
  void DestroyNetObjects() { netObjects.clear(); }
  std::size_t GetBaseNetObjectsCount() const { return baseNetObjects.size(); }
  std::size_t GetNetObjectsCount() const { return netObjects.size(); }

 protected:
  // What the two state queries read; only a session sets them.
  std::uint8_t isHost = 0;
  std::uint8_t hosting = 0;
  std::uint8_t joined = 0;
  Core::SmartPtr<QelPlayer> localPlayer;

 private:
  Core::String networkId;
  std::vector<QelBroadcast> broadcasts;
  std::vector<GameObject*> baseNetObjects;
  std::vector<GameObject*> netObjects;
};

}  // namespace Vantrel
