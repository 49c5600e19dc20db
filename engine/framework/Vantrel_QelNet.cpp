/*
 * Runs one side of a network game, host or client, on top of a network session. Start opens the
 * session and makes this the active manager; HostGame or JoinGame then begins the game, and Update
 * drives it by polling events and sending syncs or input at the send rate. A host sends to each
 * remote player, a client only to its host. The group of all players is the roll that joins and
 * leaves change, and each change is reported through the callback. Shutdown or the destructor ends
 * it.
 */
#include "Vantrel_QelNet.h"

#include <algorithm>
#include <optional>

#include "Core_Allocator.h"
#include "Core_Clock.h"
#include "Lua_Budget.h"
#include "Network_Frame.h"
#include "OS_Clock.h"
#include "Vantrel_GameObject.h"
#include "Vantrel_NetworkFile.h"

namespace Vantrel {

namespace {

// Set by Start and cleared by Shutdown, by a failed Start or by the destructor. Start refuses
// while it is set, so at most one manager is active.
QelNet* activeManager = nullptr;
// One counter for every manager of the process: the first player gets id 1.
std::int32_t lastPlayerId = 0;

// Least significant byte first, so 1 is appended as 1, 0, 0, 0.
void AppendInt32(std::vector<std::uint8_t>& out, std::int32_t value) {
  std::uint8_t bytes[4];
  Network::WriteInt32LE(bytes, value);
  out.insert(out.end(), bytes, bytes + 4);
}

// The NUL marks where the text ends, so that other fields can follow it without a separate length.
void AppendText(std::vector<std::uint8_t>& out, const Core::String& text) {
  out.insert(out.end(), text.begin(), text.end());
  out.push_back(0);
}

// While it lives, the session's waits of a call that a script makes wait no
// longer than the script may still wait, and when it ends their real time
// is charged to the script's limits: a script that waits on peers that
// never answer is stopped as one that computes too long. A call the game
// makes with no script under way keeps the session's own bounds. Only the
// outermost of nested calls bounds and charges: the inner ones' waits are
// its own.
class ScriptWait {
 public:
  // An inner call finds the count above 0 and takes -1 for its time left, which makes both
  // constructor and destructor skip the rest. With 2.5 s left, the outermost sets a deadline 2500
  // ms after start.
  ScriptWait() : outermost(open++ == 0), left(outermost ? Lua::GetWaitLeft() : -1.0) {
    if (left < 0) return;
    start = OS::RealMonotonicMs();
    deadline.emplace(start + left * 1000.0);
  }
  ~ScriptWait() {
    // Comes before the early return, so that inner calls and calls without a script limit are
    // counted down too.
    --open;
    if (left < 0) return;
    const double now = OS::RealMonotonicMs();
    const double waited = (now - start) / 1000.0;
    // A call cut at the deadline has spent all that was left, however the
    // clock's readings round.
    Lua::ChargeWait(now >= start + left * 1000.0 ? std::max(waited, left) : waited);
  }
  ScriptWait(const ScriptWait&) = delete;
  ScriptWait& operator=(const ScriptWait&) = delete;

 private:
  // Calls under way on the main thread, where scripts run.
  static inline int open = 0;
  // Must stay declared before left: members are initialised in this order, and left is worked out
  // from it.
  const bool outermost;
  const double left;  // seconds; negative: no script's limit
  double start = 0.0;
  std::optional<Network::WaitDeadline> deadline;
};

}  // namespace

QelNet::QelNet() : allPlayers(ENGINE_NEW QelGroup("All_Players", nullptr)) {
  // The wire names "All_Players" by id 1: the game's manager makes it as the
  // process's first group, and any later manager (a test's) names it so too.
  allPlayers->SetID(AllPlayersGroupId);
  networkManager.StartUp();
  // Listed first, so walks over the groups in FindGroup meet it before any other.
  groups.push_back(allPlayers);
}

QelNet::~QelNet() {
  // The last events reach the handlers while this manager is still active.
  networkManager.DestroyAllSessions();
  session = nullptr;
  groups.clear();
  // Another manager may be the active one, and destroying this one must not unseat it.
  if (activeManager == this) activeManager = nullptr;
}

int QelNet::VovoToLua(lua_State* L) { return PushToLua(L, "QelNet"); }

QelNet* QelNet::GetActive() { return activeManager; }

std::int32_t QelNet::NextPlayerId() { return ++lastPlayerId; }

bool QelNet::IsNetworkGame() const {
  // JoinGame sets localPlayer before the host has answered, so the player alone does not prove a
  // game; the flag of the side in question decides.
  if (!localPlayer) return false;
  return isHost ? hosting != 0 : joined != 0;
}

bool QelNet::Report(NetMessage* message) {
  // Takes over the message: it is released on return, also when no callback is set. A handler that
  // wants it for longer has to hold its own reference.
  const Core::SmartPtr<NetMessage> held(message);
  return callback ? callback(message) : false;
}

void QelNet::ReportSession(std::int32_t kind, const Network::SocketAddress& address) {
  Report(ENGINE_NEW NetSessionMessage(kind, address));
}

void QelNet::ReportPlayer(std::int32_t kind, QelPlayer* player) { Report(ENGINE_NEW NetPlayerMessage(kind, player)); }

bool QelNet::Start(bool host, NetMessageCallback messageCallback, const Core::String& sessionName,
                   const Core::String& password, std::int32_t pollBudgetMs, std::int32_t pollIdleMs,
                   std::int32_t rate, std::uint16_t announcePort, std::uint16_t listenPort) {
  if (activeManager || !messageCallback) return false;
  // Set before the session exists, so each failure below has to clear it again or no later Start
  // could succeed.
  activeManager = this;
  ResetPeerCuts();
  // Only a host gives its session a password; a client hands one to JoinGame instead.
  session = host ? networkManager.CreateSession(sessionName.c_str(), password.c_str(), password.empty() ? 0 : 1,
                                                &QelNet::HostMessageHandler, 0, 0, 0, 0, 1)
                 : networkManager.CreateSession(sessionName.c_str(), "", 0, &QelNet::ClientMessageHandler, 0, 0, 0,
                                                0, 1);
  if (!session) {
    activeManager = nullptr;
    return false;
  }
  callback = messageCallback;
  broadcastPort = announcePort;
  gamePort = listenPort;
  // Clients listen for announcements and hosts send them, so only a client needs this port open.
  // Failing here undoes the whole start.
  if (!host && !session->OpenBroadcastListener(broadcastPort)) {
    networkManager.DestroySession(session);
    session = nullptr;
    activeManager = nullptr;
    return false;
  }
  pollBudget = pollBudgetMs;
  pollIdleBudget = pollIdleMs;
  isHost = host ? 1 : 0;
  // A rate of 0 becomes 1, which keeps the division below defined. A rate of 20 gives an interval
  // of 0.05 s.
  sendRate = rate == 0 ? 1 : rate;
  sendInterval = 1.0f / static_cast<float>(static_cast<std::uint32_t>(sendRate));
  sendAccumulator = 0.0f;
  return true;
}

std::vector<std::uint8_t> QelNet::BuildAnnouncement() const {
  // The layout is 16 address bytes, the player limit, the player count, a password byte, the
  // name's length, the name and the network id, both texts ending in NUL.
  std::vector<std::uint8_t> payload(16);
  // A throwaway player is made only to get the address in its wire form: bytes 5 to 20 of a player
  // record. A change to that record's layout has to be followed here.
  QelPlayer addressOnly(Core::String(), false, false, hostAddress);
  std::vector<std::uint8_t> record(static_cast<std::size_t>(addressOnly.GetRecordSize()));
  addressOnly.WriteRecord(record.data());
  std::copy(record.begin() + 5, record.begin() + 21, payload.begin());
  AppendInt32(payload, maxPlayers);
  // HostGame builds its first announcement before hosting is set and before the host is on the
  // roll, so the host is counted as 1 by hand.
  AppendInt32(payload, hosting ? allPlayers->GetSize() : 1);
  payload.push_back(session->IsPasswordProtected() ? 1 : 0);
  // The length includes the closing NUL, so a name of 4 characters is announced as 5.
  AppendInt32(payload, static_cast<std::int32_t>(session->GetName().size()) + 1);
  AppendText(payload, session->GetName());
  AppendText(payload, networkId);
  return payload;
}

bool QelNet::HostGame(const Core::String& playerName, std::int32_t playerLimit, std::int32_t scope,
                      float intervalSeconds) {
  if (activeManager != this || !isHost || hosting) return false;
  // Takes the address from the session's own text and only the port from Start.
  Network::SocketAddress bind(session->GetLocalAddressText().c_str(), 0);
  bind.SetPort(gamePort);
  if (!session->Listen(bind, playerLimit, 1, 64)) return false;
  maxPlayers = playerLimit;
  // Leaves room beyond the player limit, so that a connection can still be accepted while all
  // places are taken. A negative limit counts as 0 here.
  session->SetConnectionLimit(static_cast<std::uint32_t>(std::max(playerLimit, 0) + SpareConnections));
  // A new connection has as long to send its join request whole as a joiner
  // waits for the host's answer.
  session->SetGreetingDeadline(Core::TransferTimeoutMs);
  // Asks the listener for the address it really has. The datagram socket must share it, because a
  // client sends stream and datagram messages alike to the one address it joined.
  session->GetLocalAddress(Network::Qel_Session::ListenerId, hostAddress);
  if (!session->CreateSocket(HostDatagramId, Network::SocketTypeDatagram, hostAddress, Network::SOCKET_MODE_WATCHED,
                             Network::SOCKET_OPTION_NONBLOCKING)) {
    session->StopListening(true);
    return false;
  }
  broadcastScope = scope;
  broadcastInterval = intervalSeconds;
  const std::vector<std::uint8_t> announcement = BuildAnnouncement();
  if (!session->StartBroadcast(broadcastPort, scope, static_cast<std::int32_t>(intervalSeconds * 1000.0f),
                               NETMSG_ANNOUNCE, announcement.data(), static_cast<std::int32_t>(announcement.size()),
                               0)) {
    session->StopListening(true);
    return false;
  }
  ReportSession(NET_HOSTED, hostAddress);
  // Has to precede AddPlayer below, which takes its host branch, with remote devices and the
  // message to the others, only while hosting is set.
  hosting = 1;
  localPlayer = ENGINE_NEW QelPlayer(playerName, true, true, hostAddress);
  // The roll is sorted and searched by id, so the id is given before the player is added.
  localPlayer->SetID(NextPlayerId());
  AddPlayer(localPlayer.Get());
  hostAddress = localPlayer->GetAddress();
  return true;
}

void QelNet::CloseFailedJoin() {
  if (localPlayer) allPlayers->RemovePlayer(localPlayer->GetID());
  // A player left here would make the next JoinGame fail its first check.
  localPlayer = nullptr;
  session->CloseSocket(ClientStreamId, false);
  session->CloseSocket(ClientDatagramId, false);
}

bool QelNet::JoinGame(const Core::String& playerName, const Network::SocketAddress& address,
                      const Core::String& password) {
  // A local player without joined means a join is still under way, so a handler cannot start a
  // second one inside it.
  if (activeManager != this || isHost || joined || localPlayer) return false;
  if (!session->CreateSocket(ClientStreamId, Network::SocketTypeStream, Network::SocketAddress(), 0, 0)) return false;
  // Bounded: a host that does not answer fails the join after the session's
  // transfer time-out instead of freezing the game, or sooner when a script
  // asked for the join and has less time left.
  const ScriptWait bounded;
  if (!session->Connect(ClientStreamId, address)) {
    session->CloseSocket(ClientStreamId, false);
    return false;
  }
  Network::SocketAddress local;
  // The datagram socket takes the stream's local address, and the same address goes into the
  // player's record, so the host can use one address for both kinds of message.
  session->GetLocalAddress(ClientStreamId, local);
  if (!session->CreateSocket(ClientDatagramId, Network::SocketTypeDatagram, local, Network::SOCKET_MODE_WATCHED,
                             Network::SOCKET_OPTION_NONBLOCKING)) {
    session->CloseSocket(ClientStreamId, false);
    return false;
  }
  hostAddress = address;
  localPlayer = ENGINE_NEW QelPlayer(playerName, true, false, local);
  AddPlayer(localPlayer.Get());
  // The password goes as the host expects it and is kept nowhere else.
  std::vector<std::uint8_t> request;
  AppendText(request, password);
  // The player record starts right after the password's NUL: at 4 for a password of three
  // characters, at 1 for an empty one.
  const std::size_t recordAt = request.size();
  request.resize(recordAt + static_cast<std::size_t>(localPlayer->GetRecordSize()));
  localPlayer->WriteRecord(request.data() + recordAt);
  std::vector<Network::NetworkEvent> events;
  // Raised only while the request is sent, the answer awaited and its events dispatched.
  awaitingReply = true;
  const bool exchanged =
      session->Send(ClientStreamId, NETMSG_JOIN_REQUEST, request.data(), static_cast<std::int32_t>(request.size()),
                    address) &&
      session->Receive(ClientStreamId, events);
  // Wipes the password from the buffer whether or not the exchange worked.
  std::fill(request.begin(), request.end(), 0);
  if (exchanged) Network::Qel_Session::DispatchEvents(events);
  // Events are released even when they were not dispatched, as a failed Receive may have left some
  // in the list.
  Network::Qel_Session::ReleaseEvents(events);
  awaitingReply = false;
  // Nothing above sets joined directly; it changes while the reply is dispatched. A refusal, a
  // time-out and a failed send therefore all end here.
  if (!joined) {
    CloseFailedJoin();
    return false;
  }
  // The reply was fetched with an explicit Receive; from now on the stream is watched like the
  // datagram socket.
  session->SetSocketMode(ClientStreamId, Network::SOCKET_MODE_WATCHED);
  hostAddress = address;
  ReportSession(NET_JOINED, address);
  return true;
}

bool QelNet::Shutdown() {
  if (activeManager != this) return false;
  baseNetObjects.clear();
  netObjects.clear();
  // Done before activeManager is cleared, so that handlers set off by the closing still find this
  // manager.
  networkManager.DestroySession(session);
  session = nullptr;
  activeManager = nullptr;
  return true;
}

bool QelNet::ListenForBroadcasts() {
  return activeManager == this && session && session->OpenBroadcastListener(broadcastPort);
}

QelGroup* QelNet::FindGroup(std::int32_t groupId, QelPlayer* owner) const {
  // A group without owner matches for everyone, an owned one only for its owner. Group ids are
  // counted per process, so two clients may both send a group with id 2, and only the owner tells
  // them apart.
  QelPlayer* wanted = owner ? owner : localPlayer.Get();
  for (const auto& group : groups) {
    if (group->GetID() == groupId && (!group->GetOwner() || group->GetOwner() == wanted)) return group.Get();
  }
  return nullptr;
}

QelGroup* QelNet::FindGroupByName(const Core::String& name, QelPlayer* owner) const {
  QelPlayer* wanted = owner ? owner : localPlayer.Get();
  for (const auto& group : groups) {
    if (group->GetName() == name && (!group->GetOwner() || group->GetOwner() == wanted)) return group.Get();
  }
  return nullptr;
}

void QelNet::ResetRemoteKeyboards(float) {
  for (const auto& player : allPlayers->GetPlayers()) {
    Input::Keyboard* keyboard = player->GetKeyboard();
    // The host's own player is passed over; on a client the keyboards of all listed players are
    // reset.
    if (!keyboard || (isHost && player->IsLocal())) continue;
    keyboard->Reset();
  }
}

bool QelNet::SendTick(float dt) {
  if (sendInterval > sendAccumulator) return false;
  // With an interval of 0.05 and a step of 0.2 s, 0.15 is carried over. If the next step takes
  // 0.01 s, the tick leaves 0.11, which is cut to 0.01, so a long step is not followed by a burst
  // of sends.
  sendAccumulator -= sendInterval;
  // At most one tick a step, and never a carry of more than a step's dt.
  if (dt < sendAccumulator) sendAccumulator = dt;
  return true;
}

void QelNet::Update(float dt) {
  if (activeManager != this) return;
  sendAccumulator += dt;
  for (QelBroadcast& announcement : announcements) announcement.age += dt;
  announcements.erase(std::remove_if(announcements.begin(), announcements.end(),
                                     [](const QelBroadcast& a) { return a.age >= AnnouncementTimeOut; }),
                      announcements.end());
  if (isHost) {
    // The list holds only the pings of the current step, one for each remote player.
    pings.clear();
    if (localPlayer && hosting) {
      const std::int32_t id = localPlayer->GetID();
      for (const auto& player : allPlayers->GetPlayers()) {
        if (player->IsLocal()) continue;
        // The time is noted before the send, so the measured trip includes the sending itself.
        pings.push_back({player->GetID(), Core::GetTimeMs()});
        SendToPlayer(NETMSG_PING, &id, 4, player.Get(), false);
      }
    }
    if (hosting) {
      // Built again each step so that the announced player count follows the roll.
      const std::vector<std::uint8_t> announcement = BuildAnnouncement();
      session->SetBroadcastMessage(announcement.data(), static_cast<std::int32_t>(announcement.size()));
    }
    session->PollEvents(static_cast<std::uint32_t>(pollBudget), static_cast<std::uint32_t>(pollIdleBudget));
    // Handlers run by the poll may have shut this manager down and dropped the session, hence the
    // new check. SendTick stands before hosting so that the accumulator is used up even while no
    // game is hosted.
    if (activeManager == this && SendTick(dt) && hosting) SendSyncs();
    return;
  }
  // The client sends before it polls, so nothing after the poll relies on a session that a handler
  // may have closed.
  if (SendTick(dt) && localPlayer && joined) SendInput();
  session->PollEvents(static_cast<std::uint32_t>(pollBudget), static_cast<std::uint32_t>(pollIdleBudget));
}

void QelNet::SendInput() {
  Input::Keyboard* keyboard = Input::Keyboard::GetInstance();
  std::vector<std::uint8_t> payload;
  // Keyboard state goes out only while AnyKey holds, whereas the mouse snapshot below does not
  // depend on any button. Each payload is the player's id followed by the raw snapshot.
  if (keyboard && keyboard->AnyKey()) {
    const void* records = nullptr;
    int size = 0;
    keyboard->TakeSnapshot(&records, &size);
    if (records && size > 0) {
      AppendInt32(payload, localPlayer->GetID());
      const auto* bytes = static_cast<const std::uint8_t*>(records);
      payload.insert(payload.end(), bytes, bytes + size);
      // Sent unreliably: a lost snapshot is made up for by a later tick.
      SendMessage(NETMSG_KEYBOARD, payload.data(), static_cast<std::int32_t>(payload.size()), nullptr, false);
    }
  }
  Input::Mouse* mouse = Input::Mouse::GetInstance();
  if (!mouse) return;
  const void* snapshot = nullptr;
  int size = 0;
  mouse->TakeSnapshot(&snapshot, &size);
  if (!snapshot || size <= 0) return;
  payload.clear();
  AppendInt32(payload, localPlayer->GetID());
  const auto* bytes = static_cast<const std::uint8_t*>(snapshot);
  payload.insert(payload.end(), bytes, bytes + size);
  SendMessage(NETMSG_MOUSE, payload.data(), static_cast<std::int32_t>(payload.size()), nullptr, false);
}

// A stream send waits while its peer reads too slowly: a script's send
// waits within the script's limits.
bool QelNet::SendMessage(std::int32_t messageId, const void* data, std::int32_t size, QelGroup* group,
                         bool reliable) {
  if (activeManager != this || !session) return false;
  const ScriptWait bounded;
  if (isHost) {
    if (!hosting) return false;
    bool ok = true;
    // Without a group the whole roll is addressed. GetPlayers returns a copy, so the walk holds
    // even if the group changes during a send.
    for (const auto& player : (group ? group : allPlayers.Get())->GetPlayers()) {
      if (player->IsLocal()) continue;
      // Send stands before && ok, so one player's failure does not keep the message from the rest;
      // the result is true only if all sends worked.
      ok = session->Send(reliable ? Network::Qel_Session::ListenerId : HostDatagramId, messageId, data, size,
                         player->GetAddress()) &&
           ok;
    }
    return ok;
  }
  if (!joined) return false;
  // A client reaches nobody but the host, so the group is not used here; where it matters, as in
  // SendText, its id travels in the payload.
  return session->Send(reliable ? ClientStreamId : ClientDatagramId, messageId, data, size, hostAddress);
}

bool QelNet::SendToPlayer(std::int32_t messageId, const void* data, std::int32_t size, QelPlayer* player,
                          bool reliable) {
  if (activeManager != this || !session) return false;
  const ScriptWait bounded;
  if (isHost) {
    if (!hosting || !player) return false;
    return session->Send(reliable ? Network::Qel_Session::ListenerId : HostDatagramId, messageId, data, size,
                         player->GetAddress());
  }
  // On a client the player argument is ignored and may be null: the message goes to the host.
  if (!joined) return false;
  return session->Send(reliable ? ClientStreamId : ClientDatagramId, messageId, data, size, hostAddress);
}

bool QelNet::AddPlayer(QelPlayer* player) {
  if (activeManager != this || !player) return false;
  // Keeps the player alive for the whole call, whatever the callback does with other references to
  // it.
  const Core::SmartPtr<QelPlayer> held(player);
  if (hosting) {
    player->SetRemoteDevices(Input::Keyboard::CreateRemote(), Input::Mouse::CreateRemote());
    std::vector<std::uint8_t> record(static_cast<std::size_t>(player->GetRecordSize()));
    player->WriteRecord(record.data());
    // Sent before the player enters the roll below, so the others hear of the newcomer but the
    // newcomer gets no message about itself.
    SendMessage(NETMSG_PLAYER_JOINED, record.data(), static_cast<std::int32_t>(record.size()), nullptr, true);
  } else if (player->IsHost()) {
    Network::SocketAddress peer;
    // Replaces the address in the host's record with the one this client's stream is really
    // connected to.
    if (session->GetPeerAddress(ClientStreamId, peer)) player->SetAddress(peer);
  }
  allPlayers->AddPlayer(player);
  ReportPlayer(NET_PLAYER_JOINED, player);
  return true;
}

bool QelNet::RemovePlayer(QelPlayer* player) {
  if (activeManager != this || !player) return false;
  const Core::SmartPtr<QelPlayer> held(player);
  // Both facts are taken before the report and the removal, because a handler may change
  // localPlayer.
  const bool wasLocal = localPlayer && player->GetID() == localPlayer->GetID();
  const bool wasHost = player->IsHost();
  // Reported while the player is still on the roll, so a handler can look it up.
  ReportPlayer(NET_PLAYER_LEFT, player);
  // Taken off the roll before the message below, which then goes only to those who remain.
  allPlayers->RemovePlayer(player->GetID());
  if (hosting) {
    std::vector<std::uint8_t> record(static_cast<std::size_t>(player->GetRecordSize()));
    player->WriteRecord(record.data());
    SendMessage(NETMSG_PLAYER_LEFT, record.data(), static_cast<std::int32_t>(record.size()), nullptr, true);
  }
  if (wasLocal) {
    if (joined) EndClientGame();
    localPlayer = nullptr;
  }
  if (wasHost) {
    // If the branch above already ended the client game, joined is 0 by now and it is not ended
    // twice. A host that leaves ends the game on either side.
    if (joined) EndClientGame();
    if (hosting) EndHostGame();
  }
  return true;
}

void QelNet::EndClientGame() {
  // Cleared first, so that sends from the report's handler are refused and a nested removal does
  // not end the game again. The roll is emptied only after the report.
  joined = 0;
  session->CloseSocket(ClientStreamId, false);
  session->CloseSocket(ClientDatagramId, false);
  ReportSession(NET_SESSION_ENDED, hostAddress);
  allPlayers->Clear();
  localPlayer = nullptr;
}

void QelNet::EndHostGame() {
  // Lowered before the sockets close and the report goes out, for the same reasons as joined in
  // EndClientGame.
  hosting = 0;
  session->CloseSocket(Network::Qel_Session::ListenerId, false);
  session->CloseSocket(HostDatagramId, false);
  ReportSession(NET_SESSION_ENDED, hostAddress);
  allPlayers->Clear();
  localPlayer = nullptr;
  session->StopListening(false);
}

void QelNet::UpdatePing(std::int32_t playerId, double nowMs) {
  QelPlayer* player = allPlayers->FindPlayer(playerId);
  if (!player) return;
  const auto sent =
      std::find_if(pings.begin(), pings.end(), [&](const Ping& ping) { return ping.playerId == playerId; });
  // Sent at 1000.0 and answered at 1042.5 gives 42.5 ms; without a noted send the ping is 0.
  player->SetPingTime(sent != pings.end() ? nowMs - sent->sentMs : 0.0);
}

void QelNet::AddOrUpdateAnnouncement(const QelBroadcast& received) {
  for (QelBroadcast& known : announcements) {
    // A host is recognised by its address, so a changed name or player count updates its entry
    // instead of adding another.
    if (known.address == received.address) {
      known = received;
      known.age = 0.0f;
      return;
    }
  }
  // When the list is full, new hosts are passed over until an old entry ages out; known ones are
  // still refreshed above.
  if (announcements.size() < MaxAnnouncements) announcements.push_back(received);
}

bool QelNet::CreateGroup(QelGroup* group) {
  if (activeManager != this || !localPlayer || !group) return false;
  // A group listed already ("All_Players" among them) is not made twice: a
  // second entry would outlive the first's destruction, and a client would
  // take the roll of the session as its own.
  if (std::any_of(groups.begin(), groups.end(), [&](const auto& g) { return g.Get() == group; })) return false;
  // On the host a group is only listed, without a message to anyone.
  if (isHost) {
    if (!hosting) return false;
    groups.emplace_back(group);
    return true;
  }
  if (!joined) return false;
  group->SetOwner(localPlayer.Get());
  // A client's group must have members before it is announced, because the message carries them.
  if (group->GetSize() == 0) return false;
  std::vector<std::uint8_t> payload;
  AppendInt32(payload, localPlayer->GetID());
  AppendInt32(payload, group->GetID());
  AppendText(payload, group->GetName());
  // The member ids run to the end of the payload without a count. A group named "Red" with three
  // members takes 4 + 4 + 4 + 12 = 24 bytes.
  for (const auto& member : group->GetPlayers()) AppendInt32(payload, member->GetID());
  // Listed only once the message is sent, so a failed send leaves no group here that the host was
  // never told of.
  if (!SendMessage(NETMSG_GROUP_CREATED, payload.data(), static_cast<std::int32_t>(payload.size()), nullptr, true)) {
    return false;
  }
  groups.emplace_back(group);
  return true;
}

bool QelNet::DestroyGroup(QelGroup* group) {
  // "All_Players" is the session's roll: texts to everyone name it by id.
  if (activeManager != this || !localPlayer || group == allPlayers.Get()) return false;
  // The list may hold the last reference, and the pointer is still compared while entries are
  // being erased.
  const Core::SmartPtr<QelGroup> held(group);
  const auto drop = [&] {
    groups.erase(std::remove_if(groups.begin(), groups.end(), [&](const auto& g) { return g.Get() == group; }),
                 groups.end());
  };
  if (isHost) {
    if (!hosting) return false;
    drop();
    return true;
  }
  if (!joined || !group) return false;
  const std::int32_t payload[2] = {localPlayer->GetID(), group->GetID()};
  std::uint8_t bytes[8];
  Network::WriteInt32LE(bytes, payload[0]);
  Network::WriteInt32LE(bytes + 4, payload[1]);
  // A failed send keeps the group listed, so the call can be made again.
  if (!SendMessage(NETMSG_GROUP_DESTROYED, bytes, 8, nullptr, true)) return false;
  drop();
  return true;
}

bool QelNet::SendText(bool reliable, const Core::String& text, std::int32_t groupField, QelGroup* group,
                      QelPlayer* player, bool echo) {
  if (activeManager != this || !localPlayer) return false;
  // Two ids, the text and its NUL must fit one frame; the scratch buffer,
  // which never shrinks, is not grown for a text no peer would take.
  if (text.size() > static_cast<std::size_t>(Network::MaxFrameSize - Network::FrameHeaderSize - 9)) return false;
  std::vector<std::uint8_t>& payload = messageBuffer;
  payload.clear();
  AppendInt32(payload, localPlayer->GetID());
  AppendInt32(payload, groupField);
  AppendText(payload, text);
  const auto size = static_cast<std::int32_t>(payload.size());
  // A given player takes precedence over the group.
  const bool sent = player ? SendToPlayer(NETMSG_TEXT, payload.data(), size, player, reliable)
                           : SendMessage(NETMSG_TEXT, payload.data(), size, group, reliable);
  // Only a sent text is echoed, as the sender gets no copy over the network. The shared buffer is
  // no longer needed here, so a handler may itself send a text.
  if (sent && echo) Report(ENGINE_NEW NetTextMessage(text, localPlayer.Get()));
  return sent;
}

bool QelNet::SendTextMessage(bool reliable, const Core::String& text, bool echo) {
  // The roll's id fills the group field, and the null group makes a host send to everyone.
  return SendText(reliable, text, allPlayers->GetID(), nullptr, nullptr, echo);
}

bool QelNet::SendTextMessage(bool reliable, const Core::String& text, QelGroup* group, bool echo) {
  if (!group) return false;
  return SendText(reliable, text, group->GetID(), group, nullptr, echo);
}

bool QelNet::SendTextMessageToPlayer(bool reliable, const Core::String& text, QelPlayer* player, bool echo) {
  if (!player) return false;
  // For a single recipient the player's id takes the place of a group's in the payload.
  return SendText(reliable, text, player->GetID(), nullptr, player, echo);
}

}  // namespace Vantrel
