#include <gtest/gtest.h>

#include "Vantrel_NetObjectID.h"
#include "Vantrel_QelComponentManager.h"
#include "Vantrel_QelNet.h"

namespace {

// Puts the manager's flags where a session would leave them.
class SessionState : public Vantrel::QelNet {
 public:
  void Set(bool host, bool isHosting, bool hasJoined, bool hasPlayer) {
    isHost = host;
    hosting = isHosting;
    joined = hasJoined;
    localPlayer = hasPlayer ? ENGINE_NEW Vantrel::QelPlayer(7, nullptr, nullptr) : nullptr;
  }
};

struct StateCase {
  const char* state;
  bool host;
  bool hosting;
  bool joined;
  bool player;
  bool server;
  bool networkGame;
};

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

TEST(QelNet, WithoutSessionsEveryOperationRefusesAndEveryListStaysEmpty) {
  Vantrel::QelNet net;
  EXPECT_FALSE(net.Start(false, nullptr, "", "", 5, 3, 60, 3000, 0));
  EXPECT_FALSE(net.Start(true, nullptr, "session", "", 5, 3, 60, 3000, 0));
  EXPECT_FALSE(net.HostGame("player", 4, 1, 0.25f));
  EXPECT_FALSE(net.JoinGame("player", "127.0.0.1", ""));
  EXPECT_FALSE(net.Shutdown());
  EXPECT_FALSE(net.AddNetObject(nullptr, 0, nullptr));
  EXPECT_FALSE(net.RemoveNetObject(nullptr));
  EXPECT_EQ(net.FindBaseNetObject("Pusher"), nullptr);
  EXPECT_EQ(net.FindPlayerByID(1), nullptr);
  EXPECT_EQ(net.GetLocalPlayer(), nullptr);
  net.Update(1.0f / 60.0f);
  net.ListenForBroadcasts();
  EXPECT_TRUE(net.GetBroadcasts().empty());
  EXPECT_EQ(net.GetBaseNetObjectsCount(), 0u);
  EXPECT_EQ(net.GetNetObjectsCount(), 0u);
  EXPECT_FALSE(net.IsServer());
  EXPECT_FALSE(net.IsNetworkGame());
}

TEST(QelNet, RecordsKeepWhatTheyWereGiven) {
  const Vantrel::QelBroadcast session("ZEPT", "10.0.0.2", "Lobby");
  const Vantrel::QelBroadcast copy = session;
  EXPECT_EQ(copy.GetNetworkID(), "ZEPT");
  EXPECT_EQ(copy.GetAddress(), "10.0.0.2");
  EXPECT_EQ(copy.GetSessionName(), "Lobby");
  const Vantrel::NetObjectID id(3, 41);
  EXPECT_EQ(id.GetOwnerID(), 3);
  EXPECT_EQ(id.GetObjectID(), 41);
  const Vantrel::QelPlayer player(9, nullptr, nullptr);
  EXPECT_EQ(player.GetID(), 9);
  EXPECT_TRUE(Vantrel::QelComponentManager().GetComponents().empty());
}

}  // namespace
