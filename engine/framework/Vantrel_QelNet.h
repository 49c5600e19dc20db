#pragma once

#include <cstdint>
#include <vector>

#include "Core_Bounds.h"
#include "Core_Object.h"
#include "Core_String.h"
#include "Network_QelNetworkManager.h"
#include "Vantrel_NetMessages.h"
#include "Vantrel_QelBroadcast.h"
#include "Vantrel_QelGroup.h"
#include "Vantrel_QelPlayer.h"

namespace Vantrel {

class GameObject;
class NetworkFile;

// The network game manager: one session of the socket engine, as the host
// of a game or as a client that hears announcements and joins one. It keeps
// the players ("All_Players"), further groups, the announcements heard, the
// networked objects, and reports to the game through one callback. All of it
// runs on the main thread: the session delivers in polled mode, inside
// Update, JoinGame and Shutdown. Every byte from a peer is checked before use.
class QelNet : public Core::Object {
 public:
  enum MessageId : std::int32_t {
    NETMSG_ANNOUNCE = 0,
    NETMSG_JOIN_REQUEST = 1,
    NETMSG_JOIN_REPLY = 2,
    NETMSG_PLAYER_JOINED = 3,
    NETMSG_PLAYER_LEFT = 4,
    NETMSG_GROUP_CREATED = 5,
    NETMSG_GROUP_DESTROYED = 6,
    NETMSG_OBJECT_CREATED = 7,
    NETMSG_OBJECT_DESTROYED = 8,
    NETMSG_OBJECT_SYNC = 9,
    NETMSG_TEXT = 10,
    NETMSG_DATA = 11,
    NETMSG_LEVEL_NAME = 12,
    NETMSG_FULL_STATE = 13,
    NETMSG_KEYBOARD = 14,
    NETMSG_MOUSE = 15,
    NETMSG_CLIENT_LEVEL_CHANGED = 16,
    NETMSG_PING = 17,
    NETMSG_PONG = 18,
  };
  static constexpr std::int32_t ClientChangedLevelMessage = NETMSG_CLIENT_LEVEL_CHANGED;
  // Socket ids of the game beside the engine's 0, 1 and 2.
  static constexpr std::int32_t ClientStreamId = 3;
  static constexpr std::int32_t HostDatagramId = 4;
  static constexpr std::int32_t ClientDatagramId = 5;
  static constexpr float AnnouncementTimeOut = 0.5f;
  static constexpr std::int32_t AllPlayersGroupId = 1;
  // The bounds a peer meets (Core_Bounds.h): announcements listed,
  // connections kept beyond the player limit for joins in progress, and the
  // groups clients make on a host.
  static constexpr std::size_t MaxAnnouncements = Core::MaxAnnouncements;
  static constexpr std::int32_t SpareConnections = Core::SpareConnections;
  static constexpr std::size_t MaxGroups = Core::MaxGroups;

  QelNet();
  ~QelNet() override;
  QelNet(const QelNet&) = delete;
  QelNet& operator=(const QelNet&) = delete;

  int VovoToLua(lua_State* L) override;
  virtual void Update(float dt);
  // The manager that started last and has not shut down; null for none.
  static QelNet* GetActive();

  bool Start(bool host, NetMessageCallback callback, const Core::String& sessionName, const Core::String& password,
             std::int32_t pollBudgetMs, std::int32_t pollIdleMs, std::int32_t sendRate, std::uint16_t broadcastPort,
             std::uint16_t gamePort);
  bool HostGame(const Core::String& playerName, std::int32_t maxPlayers, std::int32_t broadcastScope,
                float broadcastIntervalSeconds);
  bool JoinGame(const Core::String& playerName, const Network::SocketAddress& hostAddress,
                const Core::String& password);
  bool Shutdown();
  void ResetRemoteKeyboards(float dt);

  bool IsServer() const { return isHost != 0; }
  bool IsNetworkGame() const;
  QelPlayer* GetLocalPlayer() const { return localPlayer.Get(); }
  QelGroup::PlayerList GetPlayers() const { return allPlayers->GetPlayers(); }
  QelGroup* GetAllPlayers() const { return allPlayers.Get(); }
  QelPlayer* FindPlayerByID(std::int32_t playerId) const { return allPlayers->FindPlayer(playerId); }
  QelPlayer* FindPlayerByName(const Core::String& name) const { return allPlayers->FindPlayer(name); }
  QelGroup* FindGroup(std::int32_t groupId, QelPlayer* owner = nullptr) const;
  QelGroup* FindGroupByName(const Core::String& name, QelPlayer* owner = nullptr) const;
  const std::vector<QelBroadcast>& GetAnnouncements() const { return announcements; }
  float GetBroadcastTimeOut() const { return AnnouncementTimeOut; }
  const Core::String& GetNetworkID() const { return networkId; }
  void SetNetworkID(const Core::String& id) { networkId = id; }
  bool ListenForBroadcasts();
  Network::Qel_Session* GetSession() const { return session; }

  bool SendMessage(std::int32_t messageId, const void* data, std::int32_t size, QelGroup* group, bool reliable);
  bool SendToPlayer(std::int32_t messageId, const void* data, std::int32_t size, QelPlayer* player, bool reliable);
  bool AddPlayer(QelPlayer* player);
  bool RemovePlayer(QelPlayer* player);

  bool CreateGroup(QelGroup* group);
  bool DestroyGroup(QelGroup* group);
  bool SendTextMessage(bool reliable, const Core::String& text, bool echo);
  bool SendTextMessage(bool reliable, const Core::String& text, QelGroup* group, bool echo);
  bool SendTextMessageToPlayer(bool reliable, const Core::String& text, QelPlayer* player, bool echo);

  // Networked objects.
  bool AddBaseNetObject(GameObject* object, const Core::String& name);
  GameObject* FindBaseNetObject(const Core::String& name) const;
  void ClearBaseNetObjects();
  bool AddNetObject(GameObject* object, std::int32_t layerIndex, QelPlayer* owner);
  bool RemoveNetObject(GameObject* object);
  void RemoveNetObjectsControlledBy(QelPlayer* player);
  void DestroyNetObjects();
  void SendFullState(QelPlayer* player);
  GameObject* FindNetObject(std::int32_t ownerId, std::int32_t objectNumber) const;
  bool AddNetObjectEntry(GameObject* object);
  bool RemoveNetObjectEntry(GameObject* object);
  std::size_t GetBaseNetObjectsCount() const { return baseNetObjects.size(); }
  std::size_t GetNetObjectsCount() const { return netObjects.size(); }

  // The session's handlers: false without an active manager, else true.
  static bool HostMessageHandler(Network::NetworkEvent* event);
  static bool ClientMessageHandler(Network::NetworkEvent* event);
  // One received message as the handlers take it: its id, payload, the
  // socket it came on and the peer (stream peer or datagram sender).
  void HandleHostMessage(std::int32_t messageId, const std::uint8_t* data, std::int32_t size,
                         std::int32_t socketId, const Network::SocketAddress& peer);
  void HandleClientMessage(std::int32_t messageId, const std::uint8_t* data, std::int32_t size,
                           std::int32_t socketId, const Network::SocketAddress& peer);

 protected:
  std::uint8_t isHost = 0;
  std::uint8_t hosting = 0;
  std::uint8_t joined = 0;
  Core::SmartPtr<QelPlayer> localPlayer;

 private:
  static std::int32_t NextPlayerId();
  bool Report(NetMessage* message);
  void ReportSession(std::int32_t kind, const Network::SocketAddress& address);
  void ReportPlayer(std::int32_t kind, QelPlayer* player);
  std::vector<std::uint8_t> BuildAnnouncement() const;
  void EndClientGame();
  void EndHostGame();
  void UpdatePing(std::int32_t playerId, double nowMs);
  void AddOrUpdateAnnouncement(const QelBroadcast& received);
  bool SendTick(float dt);
  void SendSyncs();
  void SendInput();
  bool SendText(bool reliable, const Core::String& text, std::int32_t groupField, QelGroup* group,
                QelPlayer* player, bool echo);
  void CloseFailedJoin();
  void HandleEventHost(Network::NetworkEvent* event);
  void HandleEventClient(Network::NetworkEvent* event);

  // Host side, by message.
  void HostJoinRequest(const std::uint8_t* data, std::int32_t size, const Network::SocketAddress& peer);
  void Reply(const Network::SocketAddress& peer, std::int32_t result);
  void HostGroupCreated(QelPlayer* sender, const std::uint8_t* data, std::int32_t size);
  void HostRelay(std::int32_t messageId, QelPlayer* sender, const std::uint8_t* data, std::int32_t size);
  // Client side, by message.
  void ClientAnnouncement(const std::uint8_t* data, std::int32_t size, const Network::SocketAddress& sender);
  void ClientObjectCreated(const std::uint8_t* data, std::int32_t size);
  void ClientFullState(const std::uint8_t* data, std::int32_t size);
  void ClientObjectSync(const std::uint8_t* data, std::int32_t size);
  // Reads one created-object record (layer, base name, state) and mirrors
  // it; false when the record cannot be used, after which nothing behind it
  // in the same file can be found.
  bool MirrorObject(NetworkFile& file);
  void DetachNetObject(std::int32_t ownerId, std::int32_t objectNumber);
  void RunNetworkOperation(GameObject* object, NetworkFile& file, void (GameObject::*operation)(Core::File&));

  Network::Qel_Network_Manager networkManager;
  Network::Qel_Session* session = nullptr;
  NetMessageCallback callback = nullptr;
  std::int32_t pollIdleBudget = 0;
  std::int32_t pollBudget = 0;
  std::uint16_t broadcastPort = 0;
  std::uint16_t gamePort = 0;
  std::int32_t broadcastScope = 0;
  float broadcastInterval = 0.0f;
  std::int32_t maxPlayers = 0;
  std::int32_t sendRate = 1;
  float sendInterval = 1.0f;
  float sendAccumulator = 0.0f;
  std::vector<std::uint8_t> messageBuffer;
  std::vector<QelBroadcast> announcements;
  Core::SmartPtr<QelGroup> allPlayers;
  std::vector<Core::SmartPtr<QelGroup>> groups;
  Network::SocketAddress hostAddress;
  std::vector<Core::SmartPtr<GameObject>> netObjects;
  std::vector<Core::SmartPtr<GameObject>> baseNetObjects;
  Core::String networkId;
  struct Ping {
    std::int32_t playerId;
    double sentMs;
  };
  std::vector<Ping> pings;
  // Set only inside JoinGame: the one place a join reply is taken.
  bool awaitingReply = false;
};

}  // namespace Vantrel
