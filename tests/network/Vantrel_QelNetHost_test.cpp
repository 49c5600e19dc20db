/*
 * Runs a hosting QelNet against raw TCP peers on loopback and checks what comes back on the wire
 * and what reaches the game's callback. Each wait for a frame also updates the host, because the
 * test drives both ends and a join would otherwise get no answer. The callback's entries and its
 * accept answer are static, so set-up resets them before the host starts; starting and hosting
 * already add entries of their own. A test that reads from a peer must take its frames in the
 * order the host sent them, since unread ones stay in the stream.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Core_Bounds.h"
#include "NetworkTestSupport.h"
#include "OS_Socket.h"
#include "RealTimeWait.h"
#include "ReportCapture.h"
#include "Vantrel_QelNet.h"

namespace {

using Testing::LoopbackSocket;
using Vantrel::QelNet;

// What the host's game heard.
struct HostLog {
  static std::vector<std::string>& Entries() {
    static std::vector<std::string> entries;
    return entries;
  }
  static bool& Accept() {
    static bool accept = true;
    return accept;
  }
  static bool Callback(Vantrel::NetMessage* message) {
    // An entry is the message's kind followed by what the message carries: "4 Ann" for a player
    // message, "6 hello from 2" for a text whose sender has id 2.
    std::string entry = std::to_string(message->GetKind());
    if (auto* text = dynamic_cast<Vantrel::NetTextMessage*>(message)) {
      entry += " " + text->GetText().ToStdString() + " from " + std::to_string(text->GetSender()->GetID());
    }
    if (auto* player = dynamic_cast<Vantrel::NetPlayerMessage*>(message)) {
      entry += " " + player->GetPlayer()->GetName().ToStdString();
    }
    Entries().push_back(entry);
    // Only a join request takes its answer from Accept. The entry is stored before the answer, so
    // a refused join still leaves its "2 Rex".
    return message->GetKind() != Vantrel::NET_JOIN_REQUEST || Accept();
  }
};

using NetTest::Int32;

std::vector<std::uint8_t> Cat(std::initializer_list<std::vector<std::uint8_t>> parts) {
  std::vector<std::uint8_t> all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

std::vector<std::uint8_t> Text(const std::string& text) {
  std::vector<std::uint8_t> bytes(text.begin(), text.end());
  bytes.push_back(0);
  return bytes;
}

std::vector<std::uint8_t> JoinRequest(const std::string& password, const std::string& name, std::int32_t id = 0) {
  Vantrel::QelPlayer player(name.c_str(), false, false, Network::SocketAddress("10.9.9.9", 99));
  player.SetID(id);
  std::vector<std::uint8_t> record(static_cast<std::size_t>(player.GetRecordSize()));
  player.WriteRecord(record.data());
  return Cat({Text(password), record});
}

struct Frame {
  // -1 marks that no frame was read, so callers can compare the id without a separate flag.
  std::int32_t id = -1;
  std::vector<std::uint8_t> payload;
};

// A peer of the test's own: a raw TCP connection that speaks the framing.
class Peer : public LoopbackSocket {
 public:
  Peer() : LoopbackSocket(SOCK_STREAM) {}
  bool Send(std::int32_t id, const std::vector<std::uint8_t>& payload) { return SendAll(NetTest::Frame(id, payload)); }
  // The next frame, or id -1 when the stream ended or no frame came within
  // the shared bound. Each try runs `pump` and then reads for up to 10 ms.
  Frame Next(const std::function<void()>& pump) {
    Frame frame;
    std::vector<std::uint8_t> header;
    bool ended = false;
    const auto readMore = [&] {
      pump();
      // Asks only for what the header still lacks, so bytes of an earlier try are kept: after 3
      // bytes the next try wants 5.
      const auto more = ReadExactly(8 - header.size(), std::chrono::milliseconds(10));
      header.insert(header.end(), more.begin(), more.end());
      // The end counts only when a try read nothing, so bytes sent just before the close are still
      // taken.
      ended = more.empty() && Closed();
    };
    Testing::StepUntil(readMore, [&] { return header.size() >= 8 || ended; }, Testing::WaitBound,
                       std::chrono::milliseconds(0));
    if (header.size() < 8) return frame;
    frame.id = Network::ReadInt32LE(header.data());
    // The length field counts the 8 header bytes too: a join reply with a 4-byte payload has a
    // length of 12.
    frame.payload = ReadExactly(static_cast<std::size_t>(Network::ReadInt32LE(header.data() + 4) - 8));
    return frame;
  }
  // True once the other side has closed and nothing is left to read. Peeking leaves a waiting byte
  // in the stream for Next, and an open but idle connection gives -1 rather than 0.
  bool Closed() {
    std::uint8_t byte = 0;
    return recv(fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT) == 0;
  }
};

class HostedGame : public ::testing::Test {
 protected:
  void SetUp() override {
    OS::SetLocalAddressOverride("127.0.0.1");
    HostLog::Entries().clear();
    HostLog::Accept() = true;
    // Counted before the host exists and compared after it is destroyed. Peers are locals of the
    // test body, so they are gone before TearDown counts again.
    descriptorsBefore = NetTest::OpenDescriptors();
    host = std::make_unique<QelNet>();
    ASSERT_TRUE(host->Start(true, &HostLog::Callback, "Lobby", "secret", 1, 1, 60, Testing::FreeDatagramPort(), 0));
    // The limit of 3 includes the host itself, so two peers fill the game.
    ASSERT_TRUE(host->HostGame("Host", 3, 1, 0.25f));
    port = host->GetLocalPlayer()->GetAddress().GetPort();
  }
  void TearDown() override {
    host.reset();
    EXPECT_EQ(NetTest::OpenDescriptors(), descriptorsBefore) << "every socket closed";
    OS::SetLocalAddressOverride("");
  }
  void Pump() { host->Update(1.0f / 60.0f); }
  std::function<void()> Pumper() {
    return [this] { Pump(); };
  }
  // Joins a raw peer; its id, or the host's refusal.
  std::int32_t Join(Peer& peer, const std::string& password, const std::string& name) {
    // An accepted peer gets its positive id and a refused one a negative code. -100 means that the
    // reply was missing or not 4 bytes long, which keeps it apart from the codes the tests expect.
    EXPECT_TRUE(peer.Connect(port));
    EXPECT_TRUE(peer.Send(QelNet::NETMSG_JOIN_REQUEST, JoinRequest(password, name)));
    const Frame reply = peer.Next(Pumper());
    EXPECT_EQ(reply.id, QelNet::NETMSG_JOIN_REPLY);
    return reply.payload.size() == 4 ? Network::ReadInt32LE(reply.payload.data()) : -100;
  }
  // 200 updates of 1/60 s advance the game's clock by about 3.3 s, though they may take far less
  // real time.
  void Settle() {
    for (int i = 0; i < 200; ++i) Pump();
  }

  std::size_t descriptorsBefore = 0;
  std::unique_ptr<QelNet> host;
  std::uint16_t port = 0;
};

TEST_F(HostedGame, JoinRepliesRefuseOrAcceptAndListThePlayers) {
  EXPECT_EQ(HostLog::Entries(), (std::vector<std::string>{"0", "4 Host"}));
  Peer wrong;
  EXPECT_EQ(Join(wrong, "guess", "Eve"), -2);
  EXPECT_TRUE(wrong.Next(Pumper()).id == -1 && wrong.Closed()) << "a refused joiner is disconnected";

  // The password is right this time, so the refusal comes from the callback and has a code of its
  // own, -4 instead of -2.
  HostLog::Accept() = false;
  Peer refused;
  EXPECT_EQ(Join(refused, "secret", "Rex"), -4);
  HostLog::Accept() = true;

  Peer ann;
  const std::int32_t annId = Join(ann, "secret", "Ann");
  EXPECT_GT(annId, host->GetLocalPlayer()->GetID());
  // A joiner is told of the players already there after its reply: Ann reads one record, for the
  // host, and Bob reads two.
  const Frame hostRecord = ann.Next(Pumper());
  EXPECT_EQ(hostRecord.id, QelNet::NETMSG_PLAYER_JOINED);
  Vantrel::QelPlayer told;
  told.ReadRecord(hostRecord.payload.data());
  EXPECT_EQ(told.GetName(), "Host");
  EXPECT_TRUE(told.IsHost());

  Peer bob;
  const std::int32_t bobId = Join(bob, "secret", "Bob");
  EXPECT_EQ(bob.Next(Pumper()).id, QelNet::NETMSG_PLAYER_JOINED);
  EXPECT_EQ(bob.Next(Pumper()).id, QelNet::NETMSG_PLAYER_JOINED) << "one record per player already there";
  // Pings may lie ahead of the news of Bob in Ann's stream and are skipped. A stream that ends
  // gives -1, which leaves the loop as well.
  Frame annHears;
  do {
    annHears = ann.Next(Pumper());
  } while (annHears.id == QelNet::NETMSG_PING);
  EXPECT_EQ(annHears.id, QelNet::NETMSG_PLAYER_JOINED) << "the others hear of the new player";

  Peer full;
  // The password is wrong and the game is full, so the code shows which check came first.
  EXPECT_EQ(Join(full, "guess", "Cat"), -1) << "the count is checked before the password";
  EXPECT_EQ(host->GetAllPlayers()->GetSize(), 3);
  EXPECT_NE(host->FindPlayerByID(bobId), nullptr);
  EXPECT_EQ(HostLog::Entries(),
            (std::vector<std::string>{"0", "4 Host", "2 Rex", "2 Ann", "4 Ann", "2 Bob", "4 Bob"}))
      << "only requests that passed count, password and id reach the game";

  close(bob.fd);
  // The system may give the closed number to another socket, so the peer must not keep it.
  bob.fd = -1;
  for (int i = 0; i < 100 && host->GetAllPlayers()->GetSize() == 3; ++i) Pump();
  EXPECT_EQ(host->GetAllPlayers()->GetSize(), 2);
  EXPECT_EQ(HostLog::Entries().back(), "5 Bob");
  EXPECT_EQ(ann.Next(Pumper()).id, QelNet::NETMSG_PLAYER_LEFT);
}

TEST_F(HostedGame, AHostilePeerChangesNothingItDoesNotOwn) {
  Peer ann;
  const std::int32_t annId = Join(ann, "secret", "Ann");
  ASSERT_GT(annId, 0);
  const std::int32_t hostId = host->GetLocalPlayer()->GetID();
  const std::size_t entriesBefore = HostLog::Entries().size();
  // Complete but for the closing NUL: sender, a second number and two letters, so a reader that
  // trusted the text to end would run past the payload.
  auto noNul = Cat({Int32(annId), Int32(1), std::vector<std::uint8_t>{'h', 'i'}});
  const struct {
    const char* name;
    std::int32_t id;
    std::vector<std::uint8_t> payload;
  } hostile[] = {
      {"a text in the host's name", QelNet::NETMSG_TEXT, Cat({Int32(hostId), Int32(1), Text("I am the host")})},
      {"a text without its NUL", QelNet::NETMSG_TEXT, noNul},
      {"a second join on the same connection", QelNet::NETMSG_JOIN_REQUEST, JoinRequest("secret", "Ann2")},
      {"a truncated join", QelNet::NETMSG_JOIN_REQUEST, Text("secret")},
      {"destroying All_Players", QelNet::NETMSG_GROUP_DESTROYED, Cat({Int32(annId), Int32(1)})},
      {"a group without a name's NUL", QelNet::NETMSG_GROUP_CREATED, Cat({Int32(annId), Int32(9), {'g'}})},
      {"a player leaving in another's name", QelNet::NETMSG_PLAYER_LEFT, JoinRequest("", "Host", hostId)},
      {"a data message longer than itself", QelNet::NETMSG_DATA,
       Cat({Int32(annId), Int32(1), Int32(3), Int32(1000), Int32(0)})},
      {"a pong for the host", QelNet::NETMSG_PONG, Int32(hostId)},
      {"an empty message", QelNet::NETMSG_KEYBOARD, {}},
      {"an unknown id", 99, Int32(annId)},
  };
  for (const auto& message : hostile) ASSERT_TRUE(ann.Send(message.id, message.payload)) << message.name;
  // Each holds only the 4 bytes of a sender's id, too short for the second number and the text.
  for (int i = 0; i < 300; ++i) ann.Send(QelNet::NETMSG_TEXT, Int32(annId));  // a flood of short texts
  // A join with no payload at all, on a connection of its own.
  Peer empty;
  ASSERT_TRUE(empty.Connect(port));
  ASSERT_TRUE(empty.Send(QelNet::NETMSG_JOIN_REQUEST, {}));
  Settle();
  EXPECT_EQ(HostLog::Entries().size(), entriesBefore) << "nothing reached the game";
  EXPECT_EQ(host->GetAllPlayers()->GetSize(), 2);
  EXPECT_EQ(host->FindGroupByName("All_Players"), host->GetAllPlayers());
  EXPECT_NE(host->FindPlayerByID(hostId), nullptr);

  // Datagrams from an address that is no player's are nobody's.
  LoopbackSocket stranger(SOCK_DGRAM);
  // Carries Ann's real id, so only the address it comes from can give it away.
  stranger.SendTo(NetTest::Frame(QelNet::NETMSG_TEXT, Cat({Int32(annId), Int32(1), Text("spoofed")})), port);
  Settle();
  EXPECT_EQ(HostLog::Entries().size(), entriesBefore);

  // Shows that the host still reads Ann's connection; had it dropped her, the checks for no new
  // entries would pass for the wrong reason.
  ASSERT_TRUE(ann.Send(QelNet::NETMSG_TEXT, Cat({Int32(annId), Int32(1), Text("hello")})));
  Settle();
  EXPECT_EQ(HostLog::Entries().back(), "6 hello from " + std::to_string(annId)) << "the real sender still talks";
}

// A peer's name, its group's name and its text message past their bounds:
// each kept to its first bytes up to the bound, and one line for the session.
TEST_F(HostedGame, APeersLongStringsAreCutToTheirBoundsInOneLine) {
  ReportCapture capture;
  const std::string longName(300000, 'n');
  Peer ann;
  const std::int32_t annId = Join(ann, "secret", longName);
  ASSERT_GT(annId, 0);
  Vantrel::QelPlayer* joined = host->FindPlayerByID(annId);
  ASSERT_NE(joined, nullptr);
  EXPECT_EQ(joined->GetName(), Core::String(Core::MaxNameLength, 'n'));

  // Group 7 belongs to Ann, so the lookup below passes her as the owner along with the shortened
  // name.
  const std::vector<std::uint8_t> group = Cat({Int32(annId), Int32(7), Text(std::string(5000, 'g'))});
  ASSERT_TRUE(ann.Send(QelNet::NETMSG_GROUP_CREATED, group));
  const std::string text(100000, 't');
  ASSERT_TRUE(ann.Send(QelNet::NETMSG_TEXT, Cat({Int32(annId), Int32(1), Text(text)})));
  Settle();
  EXPECT_NE(host->FindGroupByName(Core::String(Core::MaxNameLength, 'g'), joined), nullptr);
  EXPECT_EQ(HostLog::Entries().back(),
            "6 " + std::string(Core::MaxTextLength, 't') + " from " + std::to_string(annId));
  const std::vector<std::string> lines = capture.Take();
  // Three strings were cut, yet there is one line, and it names the first of them, the player
  // name.
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("a peer's player name of 300000 bytes is cut to its bound of " +
                          std::to_string(Core::MaxNameLength)),
            std::string::npos)
      << lines[0];
}

// Eight connections stopped inside their first header, more than the host
// keeps beside its players, never turn a joiner away, and a connection that
// sends anything but a join request before joining is ended at once.
TEST_F(HostedGame, StalledAndStrayConnectionsNeverKeepAJoinerOut) {
  std::vector<std::unique_ptr<Peer>> stalled;
  for (int i = 0; i < 8; ++i) {
    stalled.push_back(std::make_unique<Peer>());
    ASSERT_TRUE(stalled.back()->Connect(port));
    // Four bytes, half of a header, so the host cannot yet know the length of the message.
    ASSERT_TRUE(stalled.back()->SendAll(Int32(QelNet::NETMSG_JOIN_REQUEST)));
  }
  Settle();
  Peer stray;
  ASSERT_TRUE(stray.Connect(port));
  ASSERT_TRUE(stray.Send(QelNet::NETMSG_TEXT, Cat({Int32(1), Int32(1), Text("hi")})));
  // An id of -1 could also mean that nothing came in time, so the closed connection is checked on
  // its own.
  EXPECT_EQ(stray.Next(Pumper()).id, -1);
  EXPECT_TRUE(stray.Closed());

  Peer ann;
  EXPECT_GT(Join(ann, "secret", "Ann"), 0);
  Peer bob;
  EXPECT_GT(Join(bob, "secret", "Bob"), 0);
  EXPECT_EQ(host->GetAllPlayers()->GetSize(), 3);
  // Nothing waits for the stalled peers beyond the join deadline. The
  // network thread closes them on real time, however long the machine takes
  // to come round to it; the game's clock stands still meanwhile.
  host->GetSession()->SetGreetingDeadline(100);
  EXPECT_TRUE(NetTest::WaitUntil([&] { return host->GetSession()->GetConnectionCount() <= 2; }));
  // The wait also ends below 2, so this makes sure that Ann's and Bob's connections both survived.
  EXPECT_EQ(host->GetSession()->GetConnectionCount(), 2u);
  for (const auto& peer : stalled) EXPECT_TRUE(peer->Closed());
}

TEST_F(HostedGame, ShutdownEndsTheHostedGameAndKeepsTheServerFlag) {
  Peer ann;
  ASSERT_GT(Join(ann, "secret", "Ann"), 0);
  EXPECT_TRUE(host->IsNetworkGame());
  EXPECT_TRUE(host->Shutdown());
  // A second call has nothing left to end and returns false.
  EXPECT_FALSE(host->Shutdown());
  EXPECT_TRUE(host->IsServer());
  EXPECT_FALSE(host->IsNetworkGame());
  EXPECT_EQ(host->GetAllPlayers()->GetSize(), 0);
  const auto& entries = HostLog::Entries();
  ASSERT_GE(entries.size(), 2u);
  // The host's own leaving is reported before the closing entry, "8", which must be the last one
  // the game hears.
  EXPECT_EQ(entries[entries.size() - 2], "5 Host");
  EXPECT_EQ(entries.back(), "8");
}

}  // namespace
