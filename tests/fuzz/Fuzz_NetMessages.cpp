// Messages from network peers: framed bytes as a stream delivers them, game
// messages as the host's and a client's handlers take them, and the script
// values a networked object's record carries, as its script reads them back
// ("LoadNetworkData"). The first byte picks the reader, the second how the
// rest arrives. Nothing a peer sends may crash a reader, read outside its
// payload, make a player, group or object out of a message that does not
// fit, or leave a script more results than the values it was handed.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include <lua.hpp>

#include "FuzzSupport.h"
#include "JoinedClient.h"
#include "Lua_Dispatch.h"
#include "Lua_ScriptEngine.h"
#include "Network_Frame.h"
#include "Network_StreamBuffer.h"
#include "SharedScriptState.h"
#include "OS_Socket.h"
#include "Vantrel_Camera.h"
#include "Vantrel_NetworkFile.h"
#include "Vantrel_QelNet.h"

using Fuzz::Bytes;

namespace {

enum Mode : std::uint8_t { Stream, HostMessage, ClientMessage, ScriptValues, ModeCount };

constexpr std::int32_t MemberId = 1000;

bool Accept(Vantrel::NetMessage*) { return true; }

// The peer every fuzzed message comes from: on the host a member, on the
// client the host it joined.
Network::SocketAddress Peer() {
  Network::SocketAddress peer("127.0.0.1", 0);
  peer.SetPort(5555);
  return peer;
}

// A host that is hosting on loopback, with one remote member at Peer().
Vantrel::QelNet& Host() {
  static Vantrel::QelNet* host = [] {
    OS::SetLocalAddressOverride("127.0.0.1");
    auto* net = new Vantrel::QelNet();
    net->AddReference();
    if (!net->Start(true, &Accept, "fuzz", "pw", 0, 0, 60, 0, 0) || !net->HostGame("Host", 8, 1, 10.0f)) {
      Fuzz::Fail("cannot host on loopback");
    }
    Core::SmartPtr<Vantrel::QelPlayer> member(ENGINE_NEW Vantrel::QelPlayer("member", false, false, Peer()));
    member->SetID(MemberId);
    net->AddPlayer(member.Get());
    return net;
  }();
  return *host;
}

void FeedStream(std::uint8_t split, const std::uint8_t* data, std::size_t size) {
  Network::StreamBuffer stream;
  std::vector<std::uint8_t*> messages;
  const std::size_t step = split % 17 + 1;
  for (std::size_t at = 0; at < size; at += step) {
    const std::size_t count = size - at < step ? size - at : step;
    if (stream.Feed(data + at, count, messages) == Network::StreamBuffer::Outcome::ProtocolError) break;
  }
  for (std::uint8_t* message : messages) {
    const std::int32_t total = Network::ReadInt32LE(message + 4);
    if (!Network::IsValidFrameLength(total)) Fuzz::Fail("a message out of bounds was cut");
    delete[] message;
  }
}

// The wrapper a script class's table binds to `name`.
Lua::MethodWrapper FindWrapper(const char* className, const char* name) {
  const Lua::ScriptClass* scriptClass = Lua::FindClass(className);
  for (std::size_t i = 0; scriptClass && i < scriptClass->methodCount; ++i) {
    if (std::strcmp(scriptClass->methods[i].name, name) == 0) return scriptClass->methods[i].wrapper;
  }
  Fuzz::Fail("a table lacks its method");
  return nullptr;
}

// A networked object's script reading the values of a record it was sent:
// every result is one value of a kind a record can carry, on the stack.
void FeedScriptValues(const std::uint8_t* data, std::size_t size) {
  static lua_State* L = [] {
    if (!Lua::OpenState()) Fuzz::Fail("no script state");
    return Lua::GetState();
  }();
  static Vantrel::Camera* object = [] {
    auto* camera = ENGINE_NEW Vantrel::Camera();
    camera->AddReference();
    return camera;
  }();
  static const Lua::MethodWrapper load = FindWrapper("Camera", "LoadNetworkData");
  Vantrel::NetworkFile file(data, static_cast<int>(size));
  object->SetNetworkFile(&file);
  lua_settop(L, 0);
  const int results = load(static_cast<Core::Object*>(object), L);
  object->SetNetworkFile(nullptr);
  if (results < 0 || lua_gettop(L) != results) Fuzz::Fail("the results are not the values on the stack");
  for (int i = 1; i <= results; ++i) {
    const int type = lua_type(L, i);
    if (type != LUA_TNIL && type != LUA_TBOOLEAN && type != LUA_TNUMBER && type != LUA_TSTRING && type != LUA_TTABLE) {
      Fuzz::Fail("a record made a value of a kind it cannot carry");
    }
  }
  lua_settop(L, 0);
  Fuzz::CollectScriptGarbage(L);
}

Bytes Int32(std::int32_t value) {
  Bytes bytes(4);
  Network::WriteInt32LE(bytes.data(), value);
  return bytes;
}

Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

Bytes Text(const char* text) {
  Bytes bytes(text, text + std::strlen(text));
  bytes.push_back(0);
  return bytes;
}

Bytes Record(const char* name, std::int32_t id, bool host) {
  Vantrel::QelPlayer player(name, false, host, Peer());
  player.SetID(id);
  Bytes record(static_cast<std::size_t>(player.GetRecordSize()));
  player.WriteRecord(record.data());
  return record;
}

Fuzz::Seed Message(const char* name, Mode mode, std::int32_t id, const Bytes& payload) {
  Bytes bytes = {0};
  const Bytes idBytes = Int32(id);
  bytes.insert(bytes.end(), idBytes.begin(), idBytes.end());
  bytes.insert(bytes.end(), payload.begin(), payload.end());
  return Fuzz::Selected(name, mode, bytes);
}

// A tagged string as the script values record writes it.
Bytes Tag(const char* text) {
  Bytes bytes = Int32(static_cast<std::int32_t>(std::strlen(text)));
  bytes.insert(bytes.end(), text, text + std::strlen(text));
  return bytes;
}

Bytes Double(double value) {
  Bytes bytes(8);
  std::memcpy(bytes.data(), &value, 8);
  return bytes;
}

Fuzz::Seeds MakeSeeds() {
  Bytes twoFrames(16 + 8, 0);
  Network::WriteFrame(twoFrames.data(), 1, "abcdefgh", 8);
  Network::WriteFrame(twoFrames.data() + 16, 2, nullptr, 0);
  Bytes announce(16, 0);
  announce = Cat({announce, Int32(4), Int32(1), Bytes{1}, Int32(6), Text("Lobby"), Text("ZEPT")});
  return {
      Fuzz::Selected("stream", Stream, Cat({Bytes{3}, twoFrames})),
      Message("host_join", HostMessage, 1, Cat({Text("pw"), Record("new", 0, false)})),
      Message("host_text", HostMessage, 10, Cat({Int32(MemberId), Int32(1), Text("hi")})),
      Message("host_group", HostMessage, 5, Cat({Int32(MemberId), Int32(7), Text("g"), Int32(MemberId)})),
      Message("host_data", HostMessage, 11, Cat({Int32(MemberId), Int32(1), Int32(3), Int32(2), Bytes{1, 2}})),
      Message("host_keyboard", HostMessage, 14, Cat({Int32(MemberId), Bytes(12, 1)})),
      Message("host_mouse", HostMessage, 15, Cat({Int32(MemberId), Bytes(28, 0)})),
      Message("client_announce", ClientMessage, 0, announce),
      Message("client_player", ClientMessage, 3, Record("other", 9, false)),
      Message("client_left", ClientMessage, 4, Record("other", 9, false)),
      Message("client_text", ClientMessage, 10, Cat({Int32(9), Int32(1), Text("yo")})),
      Message("client_state", ClientMessage, 13, Cat({Int32(1), Int32(0), Int32(4), Bytes{'b', 'a', 's', 'e'}})),
      Message("client_sync", ClientMessage, 9, Cat({Int32(1), Int32(1), Int32(1), Int32(0)})),
      Fuzz::Selected("script_values", ScriptValues,
                     Cat({Bytes{0}, Int32(6), Tag("tnum"), Double(42.0), Tag("tbool"), Bytes{1}, Tag("string"),
                          Tag("forty-two"), Tag("ttable"), Tag("Point2D"), Double(1.5), Double(-2.0), Tag("ttable"),
                          Tag("Color"), Double(1), Double(0.5), Double(0.25), Double(1), Tag("tthread")})),
  };
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  Fuzz::Start(argc, argv, &MakeSeeds);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::uint8_t how = data[1];
  const std::uint8_t* rest = data + 2;
  const std::size_t length = size - 2;
  if (data[0] % ModeCount == Stream) {
    FeedStream(how, rest, length);
    return 0;
  }
  if (data[0] % ModeCount == ScriptValues) {
    FeedScriptValues(rest, length);
    return 0;
  }
  if (length < 4 || length > static_cast<std::size_t>(Network::MaxFrameSize)) return 0;
  const std::int32_t messageId = Network::ReadInt32LE(rest) % 24;
  const auto payloadSize = static_cast<std::int32_t>(length - 4);
  // The payload in a buffer of its own size, so a read past it is caught.
  const Bytes payload(rest + 4, rest + length);
  const std::uint8_t* bytes = payload.empty() ? nullptr : payload.data();
  if (data[0] % ModeCount == HostMessage) {
    const std::int32_t socketId = how & 1 ? Vantrel::QelNet::HostDatagramId : Network::Qel_Session::ListenerId;
    // Joins come from addresses of their own; everything else from the member.
    Network::SocketAddress from = Peer();
    if (messageId == Vantrel::QelNet::NETMSG_JOIN_REQUEST) from.SetPort(static_cast<std::uint16_t>(6000 + how));
    Host().HandleHostMessage(messageId, bytes, payloadSize, socketId, from);
    if (!Host().FindPlayerByID(MemberId) || Host().GetAllPlayers()->GetSize() > 8) {
      Fuzz::Fail("a message changed the members of the session");
    }
    return 0;
  }
  Testing::JoinedClient client;
  const std::int32_t socketId = how % 3 == 0 ? Network::Qel_Session::BroadcastListenerId
                                             : how % 3 == 1 ? Vantrel::QelNet::ClientStreamId
                                                            : Vantrel::QelNet::ClientDatagramId;
  client.HandleClientMessage(messageId, bytes, payloadSize, socketId, Network::SocketAddress());
  if (client.GetAnnouncements().size() > Vantrel::QelNet::MaxAnnouncements) Fuzz::Fail("announcements overflowed");
  return 0;
}
