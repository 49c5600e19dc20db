#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "Core_Bounds.h"
#include "NetworkTestSupport.h"
#include "ReportCapture.h"
#include "OS_Socket.h"
#include "Vantrel_QelNet.h"

namespace {

using Testing::LoopbackSocket;
using Vantrel::QelNet;

std::vector<std::int32_t>& Kinds() {
  static std::vector<std::int32_t> kinds;
  return kinds;
}

bool Record(Vantrel::NetMessage* message) {
  Kinds().push_back(message->GetKind());
  return true;
}

using NetTest::Int32;

void Append(std::vector<std::uint8_t>& to, const std::vector<std::uint8_t>& bytes) {
  to.insert(to.end(), bytes.begin(), bytes.end());
}

// An announcement of a host whose game port is `gamePort`, with the name
// length field as given (-1: the real one).
std::vector<std::uint8_t> Announcement(std::uint16_t gamePort, const std::string& name, std::int32_t lengthField = -1,
                                       bool networkIdNul = true) {
  std::vector<std::uint8_t> payload(16, 0);
  payload[0] = 2;
  payload[2] = static_cast<std::uint8_t>(gamePort >> 8);
  payload[3] = static_cast<std::uint8_t>(gamePort);
  payload[4] = 10;  // the address inside claims 10.0.0.1: the sender wins
  payload[7] = 1;
  Append(payload, Int32(4));
  Append(payload, Int32(2));
  payload.push_back(0);
  Append(payload, Int32(lengthField < 0 ? static_cast<std::int32_t>(name.size()) + 1 : lengthField));
  payload.insert(payload.end(), name.begin(), name.end());
  payload.push_back(0);
  const std::string id = "ZEPT";
  payload.insert(payload.end(), id.begin(), id.end());
  if (networkIdNul) payload.push_back(0);
  return NetTest::Frame(QelNet::NETMSG_ANNOUNCE, payload);
}

class ListeningClient : public ::testing::Test {
 protected:
  void SetUp() override {
    OS::SetLocalAddressOverride("127.0.0.1");
    Kinds().clear();
    broadcastPort = Testing::FreeDatagramPort();
    ASSERT_TRUE(client.Start(false, &Record, "", "", 1, 1, 60, broadcastPort, 0));
  }
  void TearDown() override {
    client.Shutdown();
    OS::SetLocalAddressOverride("");
  }
  // Updates of 0.05 s, `seconds` in all, each long enough for the datagrams sent to arrive.
  void Run(float seconds) {
    for (float t = 0.0f; t < seconds - 1e-4f; t += 0.05f) {
      std::this_thread::sleep_for(std::chrono::milliseconds(3));
      client.Update(0.05f);
    }
  }

  QelNet client;
  std::uint16_t broadcastPort = 0;
  LoopbackSocket host{SOCK_DGRAM};
};

TEST_F(ListeningClient, AnnouncementsAgeOutAndTheSenderIsTheHost) {
  ASSERT_TRUE(host.SendTo(Announcement(40000, "Lobby"), broadcastPort));
  // Updates that take no time until it is in: on a busy machine the first
  // datagram may need more than an update's wait to be read.
  ASSERT_TRUE(NetTest::WaitUntil([&] {
    client.Update(0.0f);
    return !client.GetAnnouncements().empty();
  }));
  ASSERT_EQ(client.GetAnnouncements().size(), 1u);
  const Vantrel::QelBroadcast heard = client.GetAnnouncements().front();
  EXPECT_EQ(heard.GetHostName(), "Lobby");
  EXPECT_EQ(heard.GetNetworkID(), "ZEPT");
  EXPECT_EQ(heard.GetSessionMaxPlayers(), 4);
  EXPECT_EQ(heard.GetSessionPlayersNumber(), 2);
  EXPECT_EQ(heard.GetAddress().GetHostText(), "127.0.0.1") << "not the 10.0.0.1 it claimed";
  EXPECT_EQ(heard.GetAddress().GetPort(), 40000);
  // Each refresh names the host anew, so that the test counts the time from
  // the update that read it: on a busy machine a datagram may wait past an
  // update or two before it is read.
  for (const char* name : {"Lobby 1", "Lobby 2", "Lobby 3"}) {
    ASSERT_TRUE(host.SendTo(Announcement(40000, name), broadcastPort));
    ASSERT_TRUE(NetTest::WaitUntil([&] {
      client.Update(0.0f);
      return client.GetAnnouncements().size() == 1u && client.GetAnnouncements().front().GetHostName() == name;
    }));
    EXPECT_EQ(client.GetAnnouncements().front().GetAge(), 0.0f);
    Run(0.25f);
    EXPECT_EQ(client.GetAnnouncements().size(), 1u) << "refreshed every 0.25 s it stays";
  }
  // Past half a second after the last refresh it is gone.
  Run(0.6f);
  EXPECT_TRUE(client.GetAnnouncements().empty()) << "0.5 s after the last one it is gone";
}

TEST_F(ListeningClient, MalformedAndFloodingAnnouncementsAreBounded) {
  const std::vector<std::vector<std::uint8_t>> malformed = {
      Announcement(40000, "Lobby", 200),
      Announcement(40000, "Lobby", 0),
      Announcement(40000, "Lobby", -1, false),
      NetTest::Frame(QelNet::NETMSG_ANNOUNCE, std::vector<std::uint8_t>(28, 0)),
      NetTest::Frame(QelNet::NETMSG_TEXT, std::vector<std::uint8_t>(40, 0)),
  };
  for (const auto& datagram : malformed) ASSERT_TRUE(host.SendTo(datagram, broadcastPort));
  Run(0.1f);
  EXPECT_TRUE(client.GetAnnouncements().empty());
  for (std::uint16_t port = 1; port <= 40; ++port) host.SendTo(Announcement(port, "Flood"), broadcastPort);
  // A busy machine can be slow to hand the datagrams over: updates that take
  // no game time, so that none ages out however long that takes.
  EXPECT_TRUE(NetTest::WaitUntil([&] {
    client.Update(0.0f);
    return client.GetAnnouncements().size() >= QelNet::MaxAnnouncements;
  }));
  EXPECT_EQ(client.GetAnnouncements().size(), QelNet::MaxAnnouncements);
  EXPECT_TRUE(Kinds().empty());
}

// An announced session name past its bound keeps its first bytes to the
// bound, in one line for the session however often it is announced.
TEST_F(ListeningClient, ALongSessionNameIsCutToItsBoundInOneLine) {
  ReportCapture capture;
  const std::string name(5000, 's');
  for (int announced = 0; announced < 3; ++announced) {
    ASSERT_TRUE(host.SendTo(Announcement(40000, name), broadcastPort));
    ASSERT_TRUE(NetTest::WaitUntil([&] {
      client.Update(0.0f);
      return !client.GetAnnouncements().empty() && client.GetAnnouncements().front().GetAge() == 0.0f;
    }));
    Run(0.05f);
  }
  ASSERT_EQ(client.GetAnnouncements().size(), 1u);
  EXPECT_EQ(client.GetAnnouncements().front().GetHostName(), Core::String(Core::MaxNameLength, 's'));
  const std::vector<std::string> lines = capture.Take();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("a peer's session name of 5000 bytes is cut to its bound of " +
                          std::to_string(Core::MaxNameLength)),
            std::string::npos)
      << lines[0];
}

TEST_F(ListeningClient, AJoinToAHostThatNeverAnswersFailsWithinItsBound) {
  LoopbackSocket silent(SOCK_STREAM);
  ASSERT_TRUE(silent.Bind(0));
  ASSERT_EQ(listen(silent.fd, 1), 0);
  client.GetSession()->SetTransferTimeout(200);
  Network::SocketAddress address("127.0.0.1", 0);
  address.SetPort(silent.Port());
  EXPECT_FALSE(client.JoinGame("Ann", address, ""));
  EXPECT_EQ(client.GetLocalPlayer(), nullptr);
  EXPECT_EQ(client.GetAllPlayers()->GetSize(), 0);
  EXPECT_FALSE(client.IsNetworkGame());
}

}  // namespace
