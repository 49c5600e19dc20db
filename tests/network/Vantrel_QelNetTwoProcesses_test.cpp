#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "LoopbackSocket.h"
#include "OS_Socket.h"
#include "RealTimeWait.h"
#include "TwoProcesses.h"
#include "Vantrel_QelNet.h"

// Named, not anonymous: a unity build puts the two-process tests in one unit,
// and each has a ClientMain of its own.
namespace QelNetAcrossProcesses {

using Vantrel::QelNet;

// What one side's game heard, one line per report.
std::vector<std::string>& Heard() {
  static std::vector<std::string> lines;
  return lines;
}

bool LogReport(Vantrel::NetMessage* message) {
  std::string line = std::to_string(message->GetKind());
  if (auto* player = dynamic_cast<Vantrel::NetPlayerMessage*>(message)) {
    line += " " + player->GetPlayer()->GetName().ToStdString();
  } else if (auto* text = dynamic_cast<Vantrel::NetTextMessage*>(message)) {
    line += " " + text->GetText().ToStdString() + " from " + text->GetSender()->GetName().ToStdString();
  } else if (auto* data = dynamic_cast<Vantrel::NetDataMessage*>(message)) {
    std::int32_t result = 0;
    if (message->GetKind() == Vantrel::NET_JOIN_RESULT) std::memcpy(&result, data->GetData(), 4);
    line += " " + std::to_string(result > 0 ? 1 : result);
  }
  Heard().push_back(line);
  return true;
}

// The host greets every player that joins.
bool HostReport(Vantrel::NetMessage* message) {
  LogReport(message);
  auto* player = dynamic_cast<Vantrel::NetPlayerMessage*>(message);
  if (message->GetKind() == Vantrel::NET_PLAYER_JOINED && !player->GetPlayer()->IsLocal()) {
    QelNet::GetActive()->SendTextMessage(true, "welcome", false);
  }
  return true;
}

bool Heard(const std::string& line) {
  for (const std::string& heard : Heard()) {
    if (heard == line) return true;
  }
  return false;
}

// One update of a step's length, the try of each wait on the peer.
std::function<void()> Updates(QelNet& net) {
  return [&net] { net.Update(1.0f / 60.0f); };
}

// The client's side, in the forked child: hears the host, is refused once,
// joins, talks and leaves. Its log goes back through `out`.
int ClientMain(const NetTest::Ports& ports, int out, int) {
  OS::SetLocalAddressOverride("127.0.0.1");
  QelNet client;
  if (!client.Start(false, &LogReport, "", "", 1, 1, 60, ports.broadcast, 0)) return 2;
  // A join waits for the host's reply as long as a wait of the tests does.
  client.GetSession()->SetTransferTimeout(Testing::WaitBoundMs);
  if (!Testing::StepUntil(Updates(client), [&] { return !client.GetAnnouncements().empty(); })) return 3;
  const Vantrel::QelBroadcast heard = client.GetAnnouncements().front();
  std::ostringstream summary;
  summary << "announce " << heard.GetHostName() << " " << heard.GetNetworkID() << " " << heard.GetSessionMaxPlayers()
          << " " << heard.GetSessionPlayersNumber() << " " << heard.IsPasswordProtected() << " "
          << (heard.GetAddress().GetPort() == ports.game);
  Heard().push_back(summary.str());
  Heard().push_back(std::string("join ") + (client.JoinGame("Ann", heard.GetAddress(), "nope") ? "yes" : "no"));
  Heard().push_back(std::string("player ") + (client.GetLocalPlayer() ? "kept" : "none"));
  Heard().push_back(std::string("join ") + (client.JoinGame("Ann", heard.GetAddress(), "secret") ? "yes" : "no"));
  Heard().push_back(std::string("network game ") + (client.IsNetworkGame() ? "yes" : "no"));
  Testing::StepUntil(Updates(client), [] { return Heard("6 welcome from Host"); });
  client.SendTextMessage(true, "hi", false);
  client.SendTextMessage(true, "echo", true);
  Testing::StepUntil(Updates(client), [] { return Heard("6 echo from Ann"); });
  client.Shutdown();
  std::string all;
  for (const std::string& line : Heard()) all += line + "\n";
  return NetTest::SendLog(out, all);
}

TEST(QelNetTwoProcesses, AClientHearsTheHostJoinsTalksAndLeaves) {
  OS::SetLocalAddressOverride("127.0.0.1");
  Heard().clear();
  // One active manager per process: the child forks before the host starts.
  NetTest::ClientProcess child(&ClientMain);
  ASSERT_TRUE(child.Started());
  NetTest::Ports ports{0, Testing::FreeDatagramPort()};
  QelNet host;
  ASSERT_TRUE(host.Start(true, &HostReport, "Lobby", "secret", 1, 1, 60, ports.broadcast, 0));
  host.SetNetworkID("ZEPT");
  ASSERT_TRUE(host.HostGame("Host", 4, 1, 0.05f));
  ports.game = host.GetLocalPlayer()->GetAddress().GetPort();
  ASSERT_TRUE(child.SendPorts(ports));
  // Past every wait of the client's.
  Testing::StepUntil(Updates(host), [&] { return child.HasExited(); }, NetTest::ClientExitBound);
  std::string clientLog = child.ReadLog();
  ASSERT_TRUE(child.ExitedCleanly()) << child.Status() << "\n" << clientLog;
  Testing::StepUntil(Updates(host), [] { return Heard("5 Ann"); });

  // The host's player record and its greeting may come in the same
  // reception as the join reply, before JoinGame returns, or later: where
  // they fall is timing, but never before the reply.
  const std::size_t reply = clientLog.find("3 1\n");
  for (const std::string late : {"4 Host\n", "6 welcome from Host\n"}) {
    const std::size_t at = clientLog.find(late);
    ASSERT_NE(at, std::string::npos) << clientLog;
    EXPECT_GT(at, reply) << late;
    clientLog.erase(at, late.size());
  }
  EXPECT_EQ(clientLog,
            "announce Lobby ZEPT 4 1 1 1\n"
            "4 Ann\n3 -2\n"
            "join no\nplayer none\n"
            "4 Ann\n3 1\n1\n"
            "join yes\nnetwork game yes\n"
            "6 echo from Ann\n"
            "5 Ann\n8\n");
  EXPECT_EQ(Heard(), (std::vector<std::string>{"0", "4 Host", "2 Ann", "4 Ann", "6 hi from Ann", "6 echo from Ann",
                                               "5 Ann"}));
  OS::SetLocalAddressOverride("");
}

}  // namespace QelNetAcrossProcesses
