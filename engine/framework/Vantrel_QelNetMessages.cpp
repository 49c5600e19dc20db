/*
 * Turns the events of a polled socket session into changes of the game, on a host and on a client.
 * The static handlers pass an event to the active manager, which deals with closed sockets and
 * hands received data on by message id. Both sides first settle who is speaking, by socket and
 * peer address, and then read the payload through a NetReader. A join opens the way for the rest:
 * the host answers with a player id, sends the players it has and adds the newcomer, while the
 * client drops the host's game messages until that answer sets joined.
 */
#include <algorithm>
#include <cstring>

#include "Core_Allocator.h"
#include "Core_Bounds.h"
#include "Core_Clock.h"
#include "Vantrel_Game.h"
#include "Vantrel_NetReader.h"
#include "Vantrel_QelNet.h"
#include "Vantrel_RunningGame.h"

namespace Vantrel {

// Being static, the handler has no manager of its own and asks GetActive at each event, so an
// event that arrives when no manager is active is turned down with false instead of reaching a
// stale object.
bool QelNet::HostMessageHandler(Network::NetworkEvent* event) {
  QelNet* net = GetActive();
  if (!net) return false;
  net->HandleEventHost(event);
  return true;
}

bool QelNet::ClientMessageHandler(Network::NetworkEvent* event) {
  QelNet* net = GetActive();
  if (!net) return false;
  net->HandleEventClient(event);
  return true;
}

void QelNet::HandleEventHost(Network::NetworkEvent* event) {
  switch (event->type) {
    case Network::SocketClosed: {
      Network::SocketAddress live;
      // A close event carries just the socket id, which a newer listener may have taken over. The
      // local player is removed only if the session has no live socket under that id.
      if (event->socketId == Network::Qel_Session::ListenerId && localPlayer &&
          !session->GetPeerAddress(Network::Qel_Session::ListenerId, live)) {
        RemovePlayer(localPlayer.Get());
      }
      break;
    }
    case Network::ConnectionClosed:
      if (QelPlayer* player = allPlayers->FindPlayer(event->address)) {
        // A lost connection takes its remote player with it. The host's own player is left alone
        // here, since its end is tied to the listener above.
        if (!player->IsLocal()) RemovePlayer(player);
      }
      break;
    case Network::DataReceived:
      HandleHostMessage(event->messageId, event->data, event->dataLength, event->socketId, event->address);
      break;
    default:
      break;
  }
}

// Every message but the join request comes from a member, recognised by the
// address it arrived from (the stream's peer or the datagram's sender), and
// names that member as its sender in its first field; anything else is a
// peer speaking for someone it is not, and is dropped.
void QelNet::HandleHostMessage(std::int32_t messageId, const std::uint8_t* data, std::int32_t size,
                               std::int32_t socketId, const Network::SocketAddress& peer) {
  if (!hosting) return;
  // Messages with lasting effect, such as groups, object removal and level changes, are taken on
  // the stream alone. Text, data, input snapshots and pongs may also come as datagrams.
  const bool onStream = socketId == Network::Qel_Session::ListenerId;
  if (!onStream && socketId != HostDatagramId) return;
  if (messageId == NETMSG_JOIN_REQUEST) {
    if (onStream) HostJoinRequest(data, size, peer);
    return;
  }
  QelPlayer* member = allPlayers->FindPlayer(peer);
  if (!member || member->IsLocal()) {
    // A connection that has not joined says nothing but its join request:
    // anything else ends it, and frees its place for a joiner at once.
    if (onStream && !member) session->CloseConnection(Network::Qel_Session::ListenerId, peer, false);
    return;
  }
  NetReader reader(data, size);
  // This read also moves the reader past the sender id, so the cases below start at the second
  // field. A payload too short for the id fails the Ok test, whatever value the read gave.
  if (reader.Int32() != member->GetID() || !reader.Ok()) return;
  switch (messageId) {
    case NETMSG_GROUP_CREATED:
      if (onStream) HostGroupCreated(member, data, size);
      break;
    case NETMSG_GROUP_DESTROYED: {
      QelGroup* group = FindGroup(reader.Int32(), member);
      // Only a group the sender owns; never "All_Players", which nobody owns.
      if (reader.Ok() && onStream && group && group->GetOwner() == member) DestroyGroup(group);
      break;
    }
    case NETMSG_OBJECT_DESTROYED: {
      const std::int32_t number = reader.Int32();
      // The owner is taken from the member, not from a field of its own, so a client can remove
      // just the objects it owns.
      if (!reader.Ok() || !onStream || !FindNetObject(member->GetID(), number)) break;
      DetachNetObject(member->GetID(), number);
      // The 8 bytes are the sender id and object number read above. Sending a fixed size leaves
      // out whatever a peer put behind them.
      SendMessage(NETMSG_OBJECT_DESTROYED, data, 8, nullptr, true);
      break;
    }
    case NETMSG_TEXT:
    case NETMSG_DATA:
      HostRelay(messageId, member, data, size);
      break;
    case NETMSG_KEYBOARD:
      if (Input::Keyboard* keyboard = member->GetKeyboard()) {
        // The snapshot is whatever follows the 4-byte sender id, so its length must go along: a
        // message of 4 bytes gives a length of 0.
        keyboard->ApplySnapshot(reader.Here(), static_cast<int>(reader.Remaining()));
      }
      break;
    case NETMSG_MOUSE:
      if (Input::Mouse* mouse = member->GetMouse()) mouse->ApplySnapshot(reader.Here(), static_cast<int>(reader.Remaining()));
      break;
    case NETMSG_CLIENT_LEVEL_CHANGED:
      if (onStream) SendFullState(member);
      break;
    case NETMSG_PONG:
      UpdatePing(member->GetID(), Core::GetTimeMs());
      break;
    default:
      break;
  }
}

// One number carries both outcomes: a negative result is a refusal and anything else is the new
// player's id. HostJoinRequest uses -1 for a full game, -2 for a wrong password, -3 for an id
// already taken and -4 when Report returns false. The reply must be sent before the close, which
// ends the way to the peer.
void QelNet::Reply(const Network::SocketAddress& peer, std::int32_t result) {
  std::uint8_t bytes[4];
  Network::WriteInt32LE(bytes, result);
  session->Send(Network::Qel_Session::ListenerId, NETMSG_JOIN_REPLY, bytes, 4, peer);
  // A refused joiner has no business on the connection any more.
  if (result < 0) session->CloseConnection(Network::Qel_Session::ListenerId, peer, false);
}

// The payload is the password followed by the player's record. The checks run from the cheapest to
// the game's own say through Report, and nothing is added to the player list until all have
// passed. An unreadable record closes the connection without a reply.
void QelNet::HostJoinRequest(const std::uint8_t* data, std::int32_t size, const Network::SocketAddress& peer) {
  // One player per connection.
  if (allPlayers->FindPlayer(peer)) return;
  NetReader reader(data, size);
  const Core::String password = reader.Text();
  const Core::SmartPtr<QelPlayer> candidate(ENGINE_NEW QelPlayer());
  if (!reader.Record(*candidate)) {
    session->CloseConnection(Network::Qel_Session::ListenerId, peer, false);
    return;
  }
  // With maxPlayers at 4 and four players in the list, the next joiner gets -1.
  if (allPlayers->GetSize() >= maxPlayers) return Reply(peer, -1);
  if (session->IsPasswordProtected() && password != session->GetPassword()) return Reply(peer, -2);
  // The host hands out the id, replacing whatever id the record brought.
  candidate->SetID(NextPlayerId());
  if (allPlayers->HasPlayer(candidate->GetID())) return Reply(peer, -3);
  // The game address is where the request came from, whatever the record claims.
  Network::SocketAddress address = peer;
  address.UpdateHostText();
  // Only the name and the new id are carried over from the candidate. The two false flags mark the
  // player as neither local nor host, whatever the record says.
  const Core::SmartPtr<QelPlayer> joining(ENGINE_NEW QelPlayer(candidate->GetName(), false, false, address));
  joining->SetID(candidate->GetID());
  if (!Report(ENGINE_NEW NetPlayerMessage(NET_JOIN_REQUEST, joining.Get()))) return Reply(peer, -4);
  // The order matters. The client ignores player messages until the reply has set joined, so the
  // reply goes first. The loop then sends the players already present, and AddPlayer comes last so
  // that the joiner is not in the list being sent.
  Reply(peer, joining->GetID());
  for (const auto& player : allPlayers->GetPlayers()) {
    std::vector<std::uint8_t> record(static_cast<std::size_t>(player->GetRecordSize()));
    player->WriteRecord(record.data());
    session->Send(Network::Qel_Session::ListenerId, NETMSG_PLAYER_JOINED, record.data(),
                  static_cast<std::int32_t>(record.size()), address);
  }
  AddPlayer(joining.Get());
}

void QelNet::HostGroupCreated(QelPlayer* sender, const std::uint8_t* data, std::int32_t size) {
  NetReader reader(data, size);
  // Skips the sender id, which HandleHostMessage has already matched to the member. After the name
  // come member ids of 4 bytes each up to the end: 10 bytes left give two ids, and the last 2
  // bytes are ignored.
  reader.Int32();
  const std::int32_t groupId = reader.Int32();
  const Core::String name = reader.Text(Core::MaxNameLength, "group name");
  if (!reader.Ok() || groups.size() >= MaxGroups) return;
  const Core::SmartPtr<QelGroup> group(ENGINE_NEW QelGroup(name, sender));
  group->SetID(groupId);
  while (reader.Remaining() >= 4) group->AddPlayer(allPlayers->FindPlayer(reader.Int32()));
  CreateGroup(group.Get());
}

// Passes a client's text or data on to a group and reports it to the host's game if the local
// player is in that group. All fields are checked before SendMessage, so a malformed message
// reaches no one. The relay is sent as reliable even if the message came as a datagram.
void QelNet::HostRelay(std::int32_t messageId, QelPlayer* sender, const std::uint8_t* data, std::int32_t size) {
  NetReader reader(data, size);
  reader.Int32();
  QelGroup* group = FindGroup(reader.Int32(), sender);
  Core::String text;
  std::int32_t dataId = 0;
  std::int32_t dataSize = 0;
  if (messageId == NETMSG_TEXT) {
    text = reader.Text(Core::MaxTextLength, "text message");
  } else {
    dataId = reader.Int32();
    dataSize = reader.Int32();
    // The size is the peer's claim: 20 with 12 bytes left drops the message. The negative test
    // comes first because the cast would turn such a value into a huge one.
    if (dataSize < 0 || static_cast<std::size_t>(dataSize) > reader.Remaining()) return;
  }
  if (!reader.Ok() || !group) return;
  const std::uint8_t* dataBytes = reader.Here();
  SendMessage(messageId, data, size, group, true);
  if (!localPlayer || !group->HasPlayer(localPlayer->GetID())) return;
  if (messageId == NETMSG_TEXT) {
    Report(ENGINE_NEW NetTextMessage(text, sender));
  } else {
    Report(ENGINE_NEW NetDataMessage(NET_DATA, dataId, dataSize, dataSize ? dataBytes : nullptr, sender));
  }
}

void QelNet::HandleEventClient(Network::NetworkEvent* event) {
  Network::SocketAddress live;
  // The close of an earlier socket 3 (a refused join) arrives after the next
  // join made a new one: only the close of the socket in use ends the game.
  if (event->type == Network::SocketClosed && event->socketId == ClientStreamId && localPlayer &&
      !session->GetPeerAddress(ClientStreamId, live)) {
    RemovePlayer(localPlayer.Get());
  } else if (event->type == Network::DataReceived) {
    HandleClientMessage(event->messageId, event->data, event->dataLength, event->socketId, event->address);
  }
}

// A client listens to the broadcast listener for announcements only, and to
// everything else only from the host it joined: over the stream, or as
// datagrams whose sender is the host's game address.
void QelNet::HandleClientMessage(std::int32_t messageId, const std::uint8_t* data, std::int32_t size,
                                 std::int32_t socketId, const Network::SocketAddress& peer) {
  if (isHost) return;
  if (socketId == Network::Qel_Session::BroadcastListenerId) {
    if (messageId == NETMSG_ANNOUNCE) ClientAnnouncement(data, size, peer);
    return;
  }
  const bool onStream = socketId == ClientStreamId;
  if ((!onStream && socketId != ClientDatagramId) || peer != hostAddress || !localPlayer) return;
  NetReader reader(data, size);
  if (messageId == NETMSG_JOIN_REPLY) {
    const std::int32_t result = reader.Int32();
    // A reply counts once, on the stream and while JoinGame waits for it. A late or repeated one
    // cannot change the player's id in a running game.
    if (!onStream || !awaitingReply || joined || !reader.Ok()) return;
    // The result travels by pointer with a data size of 0, so a callback cannot go by the size. It
    // runs before joined and the new id are set, and so still sees the old state.
    Report(ENGINE_NEW NetDataMessage(NET_JOIN_RESULT, 0, 0, &result, nullptr));
    if (result < 0) return;
    joined = 1;
    session->CloseBroadcastListener(false);
    announcements.clear();
    localPlayer->SetID(result);
    return;
  }
  if (!joined) return;
  switch (messageId) {
    case NETMSG_PLAYER_JOINED: {
      const Core::SmartPtr<QelPlayer> player(ENGINE_NEW QelPlayer());
      if (onStream && reader.Record(*player) && !allPlayers->HasPlayer(player->GetID())) AddPlayer(player.Get());
      break;
    }
    case NETMSG_PLAYER_LEFT: {
      QelPlayer record;
      if (!onStream || !reader.Record(record)) break;
      QelPlayer* member = allPlayers->FindPlayer(record.GetID());
      if (!member) break;
      // RemovePlayer gets a separate object with the name and id from the record, but with the
      // flags and address this side already holds. The record therefore cannot change whether the
      // leaving player counts as local or host.
      const Core::SmartPtr<QelPlayer> leaving(ENGINE_NEW QelPlayer(record.GetName(), member->IsLocal(),
                                                                   member->IsHost(), member->GetAddress()));
      leaving->SetID(record.GetID());
      RemovePlayer(leaving.Get());
      break;
    }
    case NETMSG_OBJECT_CREATED:
      if (onStream && localPlayer->IsSynchronised()) ClientObjectCreated(data, size);
      break;
    case NETMSG_OBJECT_DESTROYED: {
      const std::int32_t owner = reader.Int32();
      const std::int32_t number = reader.Int32();
      if (onStream && reader.Ok()) DetachNetObject(owner, number);
      break;
    }
    case NETMSG_OBJECT_SYNC:
      // Unlike creations, syncs are taken from the datagram socket too. Both are dropped until the
      // local player is synchronised.
      if (localPlayer->IsSynchronised()) ClientObjectSync(data, size);
      break;
    case NETMSG_TEXT: {
      QelPlayer* sender = allPlayers->FindPlayer(reader.Int32());
      reader.Int32();
      const Core::String text = reader.Text(Core::MaxTextLength, "text message");
      // HostRelay sends to the whole group without leaving out the author, so a player's own text
      // may come back. The IsLocal test drops it, as it does for data below.
      if (reader.Ok() && sender && !sender->IsLocal()) Report(ENGINE_NEW NetTextMessage(text, sender));
      break;
    }
    case NETMSG_DATA: {
      QelPlayer* sender = allPlayers->FindPlayer(reader.Int32());
      reader.Int32();
      const std::int32_t dataId = reader.Int32();
      const std::int32_t dataSize = reader.Int32();
      if (!reader.Ok() || !sender || sender->IsLocal() || dataSize < 0 ||
          static_cast<std::size_t>(dataSize) > reader.Remaining()) {
        break;
      }
      Report(ENGINE_NEW NetDataMessage(NET_DATA, dataId, dataSize, dataSize ? reader.Here() : nullptr, sender));
      break;
    }
    case NETMSG_LEVEL_NAME: {
      const Core::String name = reader.Text();
      Game* game = Game::GetInstance();
      // An unknown name changes nothing: GoToLevel asks the level factory.
      if (reader.Ok() && game && name != GetCurrentLevelName()) game->GoToLevel(name);
      break;
    }
    case NETMSG_FULL_STATE:
      if (onStream) ClientFullState(data, size);
      break;
    case NETMSG_PING: {
      std::uint8_t bytes[4];
      // The host drops a message whose first field is not the sender's id, so the pong must carry
      // the local player's id.
      Network::WriteInt32LE(bytes, localPlayer->GetID());
      SendMessage(NETMSG_PONG, bytes, 4, nullptr, false);
      break;
    }
    default:
      break;
  }
}

void QelNet::ClientAnnouncement(const std::uint8_t* data, std::int32_t size, const Network::SocketAddress& sender) {
  if (joined) return;
  NetReader reader(data, size);
  QelBroadcast received;
  QelPlayer addressOnly;
  std::uint8_t record[QelPlayer::RecordFixedSize] = {};
  // The announcement holds a bare 16-byte address. It is copied to its place at offset 5 of an
  // otherwise zero player record, so that ReadRecord can decode it below.
  if (reader.Remaining() >= 16) std::memcpy(record + 5, reader.Here(), 16);
  reader.Skip(16);
  received.maxPlayers = reader.Int32();
  received.playerCount = reader.Int32();
  received.passwordProtected = reader.U8() ? 1 : 0;
  const std::int32_t nameLength = reader.Int32();
  if (!reader.Ok() || nameLength < 1 || static_cast<std::size_t>(nameLength) > reader.Remaining()) return;
  const auto* name = reinterpret_cast<const char*>(reader.Here());
  // The name field has a stated length but need not end in a zero, hence the bounded search. A
  // field of 8 bytes with a zero at index 3 gives a name of 3, yet the reader skips all 8 to reach
  // the network id.
  const std::size_t hostNameLength = strnlen(name, static_cast<std::size_t>(nameLength));
  if (hostNameLength > Core::MaxNameLength) ReportPeerCut("session name", hostNameLength, Core::MaxNameLength);
  received.hostName = Core::String(name, std::min(hostNameLength, Core::MaxNameLength));
  reader.Skip(static_cast<std::size_t>(nameLength));
  received.networkId = reader.Text(Core::MaxNameLength, "network id");
  if (!reader.Ok()) return;
  // The port is the announced one; the host is whoever sent the datagram, so
  // a forged announcement cannot send joiners to a third machine.
  addressOnly.ReadRecord(record);
  Network::SocketAddress address = sender;
  address.SetPort(addressOnly.GetAddress().GetPort());
  address.UpdateHostText();
  received.address = address;
  AddOrUpdateAnnouncement(received);
}

}  // namespace Vantrel
