/*
 * Checks the network manager's state queries and refusals, then the player records and groups it
 * relies on, with no session ever started. The manager tests either write its flags through a
 * subclass or call a fresh object whose start is refused. The player test writes a record into a
 * byte buffer, compares it byte by byte and reads it back into a second player. The group test
 * shares one group through a chain of adds, removals and lookups, so its steps depend on their
 * order.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Vantrel_NetObjectID.h"
#include "Vantrel_QelComponentManager.h"
#include "Vantrel_QelNet.h"

namespace {

// Puts the manager's flags where a session would leave them.
class SessionState : public Vantrel::QelNet {
 public:
  // Writes the inherited members directly, so a combination such as joined without a player can be
  // tested with no network behind it.
  void Set(bool host, bool isHosting, bool hasJoined, bool hasPlayer) {
    isHost = host;
    hosting = isHosting;
    joined = hasJoined;
    localPlayer = hasPlayer ? ENGINE_NEW Vantrel::QelPlayer("seven", true, host, Network::SocketAddress()) : nullptr;
  }
};

// The four flags up to player are the input; server and networkGame are the expected answers.
struct StateCase {
  const char* state;
  bool host;
  bool hosting;
  bool joined;
  bool player;
  bool server;
  bool networkGame;
};

// In the table IsServer equals the host flag in every row. IsNetworkGame is true only for a joined
// client with a player and for a hosting host with one; joined alone, in the last row, is not
// enough.
TEST(QelNet, TheStateQueriesFollowTheSessionFlags) {
  const StateCase cases[] = {
      {"constructed, never started", false, false, false, false, false, false},
      {"a client listening for hosts", false, false, false, false, false, false},
      {"a client waiting for the host's reply", false, false, false, true, false, false},
      {"a client that has joined", false, false, true, true, false, true},
      {"a client whose game ended", false, false, false, true, false, false},
      {"a host started but not hosting", true, false, false, false, true, false},
      {"a host with a player, not hosting", true, false, false, true, true, false},
      {"hosting", true, true, false, true, true, true},
      {"a host whose game ended", true, false, false, true, true, false},
      {"joined flags without a player", false, false, true, false, false, false},
  };
  for (const StateCase& c : cases) {
    SessionState net;
    net.Set(c.host, c.hosting, c.joined, c.player);
    EXPECT_EQ(net.IsServer(), c.server) << c.state;
    EXPECT_EQ(net.IsNetworkGame(), c.networkGame) << c.state;
  }
}

TEST(QelNet, WithoutASessionEveryOperationRefusesAndEveryListStaysEmpty) {
  Vantrel::QelNet net;
  // The null callback makes the start fail, so the calls below still meet a manager without a
  // session.
  EXPECT_FALSE(net.Start(false, nullptr, "", "", 5, 3, 60, 3000, 0)) << "the callback is required";
  EXPECT_FALSE(net.HostGame("player", 4, 1, 0.25f));
  EXPECT_FALSE(net.JoinGame("player", Network::SocketAddress("127.0.0.1", 1), ""));
  EXPECT_FALSE(net.Shutdown());
  EXPECT_FALSE(net.AddNetObject(nullptr, 0, nullptr));
  EXPECT_FALSE(net.RemoveNetObject(nullptr));
  EXPECT_FALSE(net.SendMessage(10, "x", 1, nullptr, true));
  EXPECT_FALSE(net.SendTextMessage(true, "x", false));
  EXPECT_EQ(net.FindBaseNetObject("Pusher"), nullptr);
  EXPECT_EQ(net.FindPlayerByID(1), nullptr);
  EXPECT_EQ(net.GetLocalPlayer(), nullptr);
  net.Update(1.0f / 60.0f);
  EXPECT_FALSE(net.ListenForBroadcasts());
  EXPECT_TRUE(net.GetAnnouncements().empty());
  EXPECT_EQ(net.GetBaseNetObjectsCount(), 0u);
  EXPECT_EQ(net.GetNetObjectsCount(), 0u);
  EXPECT_FALSE(net.IsServer());
  EXPECT_FALSE(net.IsNetworkGame());
  // The group of all players is there before any session, and the lookup by name must return that
  // same object.
  EXPECT_EQ(net.GetAllPlayers()->GetName(), "All_Players");
  EXPECT_EQ(net.FindGroupByName("All_Players"), net.GetAllPlayers());
}

TEST(QelPlayer, TheRecordIsTheNameLengthPlus22BytesAndReadsBack) {
  Network::SocketAddress address("10.1.2.3", 0);
  address.SetPort(0x1234);
  address.SetHostText("kept out of the record");
  for (const char* name : {"", "Ann"}) {
    Vantrel::QelPlayer player(name, true, true, address);
    player.SetID(0x01020304);
    std::vector<std::uint8_t> record(static_cast<std::size_t>(player.GetRecordSize()));
    // WriteRecord gets a bare pointer and no size, so a wrong length has to stop the test before
    // anything is written.
    ASSERT_EQ(record.size(), std::strlen(name) + 22);
    player.WriteRecord(record.data());
    std::vector<std::uint8_t> expected = {4, 3, 2, 1, 1, 2, 0, 0x12, 0x34, 10, 1, 2, 3, 0, 0, 0, 0, 0, 0, 0, 0};
    expected.insert(expected.end(), name, name + std::strlen(name));
    expected.push_back(0);
    EXPECT_EQ(record, expected) << name;
    Vantrel::QelPlayer read;
    read.ReadRecord(record.data());
    EXPECT_EQ(read.GetName(), name);
    EXPECT_EQ(read.GetID(), 0x01020304);
    EXPECT_TRUE(read.IsHost());
    EXPECT_FALSE(read.IsLocal()) << "never read from a record";
    EXPECT_EQ(read.GetAddress(), address);
    EXPECT_EQ(read.GetAddress().GetHostText(), "10.1.2.3");
  }
}

Core::SmartPtr<Vantrel::QelPlayer> Player(std::int32_t id, const char* name = "p") {
  Core::SmartPtr<Vantrel::QelPlayer> player(ENGINE_NEW Vantrel::QelPlayer(name, false, false, Network::SocketAddress()));
  player->SetID(id);
  return player;
}

// Keeps the group's own order and does not sort, so comparing the result also checks the order.
std::vector<std::int32_t> Ids(const Vantrel::QelGroup& group) {
  std::vector<std::int32_t> ids;
  for (const auto& player : group.GetPlayers()) ids.push_back(player->GetID());
  return ids;
}

TEST(QelGroup, MembersStayInIdOrderWithoutDuplicates) {
  const Core::SmartPtr<Vantrel::QelGroup> group(ENGINE_NEW Vantrel::QelGroup("g", nullptr));
  const Core::SmartPtr<Vantrel::QelGroup> next(ENGINE_NEW Vantrel::QelGroup("h", nullptr));
  // Compared with the other group's id, not a fixed number, since groups made earlier in the
  // process may have used some up.
  EXPECT_EQ(next->GetID(), group->GetID() + 1) << "one counter for the process";
  // Each temporary reference ends with its statement, so the later reads rely on the group holding
  // its own.
  for (std::int32_t id : {7, 2, 5}) EXPECT_TRUE(group->AddPlayer(Player(id, id == 5 ? "twin" : "p").Get()));
  EXPECT_FALSE(group->AddPlayer(Player(5).Get())) << "another object with a member's id";
  EXPECT_FALSE(group->AddPlayer(nullptr));
  EXPECT_EQ(Ids(*group), (std::vector<std::int32_t>{2, 5, 7}));
  EXPECT_EQ(group->GetSize(), 3);
  // Ids 2 and 7 are both named "p". Id 2 goes although 7 was added first.
  EXPECT_TRUE(group->RemovePlayer(Core::String("p")));
  EXPECT_EQ(Ids(*group), (std::vector<std::int32_t>{5, 7})) << "the first of two of that name, in id order";
  EXPECT_TRUE(group->RemovePlayer(5));
  EXPECT_FALSE(group->RemovePlayer(5));
  EXPECT_EQ(Ids(*group), (std::vector<std::int32_t>{7}));
  Network::SocketAddress address("10.0.0.9", 77);
  Core::SmartPtr<Vantrel::QelPlayer> addressed(ENGINE_NEW Vantrel::QelPlayer("a", false, false, address));
  addressed->SetID(9);
  group->AddPlayer(addressed.Get());
  // The lookup must still succeed with different host text, so the text plays no part in the
  // match.
  address.SetHostText("other text");
  EXPECT_EQ(group->FindPlayer(address), addressed.Get());
}

}  // namespace
