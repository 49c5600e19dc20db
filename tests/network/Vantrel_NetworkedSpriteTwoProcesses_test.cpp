#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "GameHarness.h"
#include "HeadlessTest.h"
#include "LoopbackSocket.h"
#include "MyGame_AnimationSheets.h"
#include "OS_Socket.h"
#include "RealTimeWait.h"
#include "TwoProcesses.h"
#include "Vantrel_Game.h"
#include "Vantrel_Layer.h"
#include "Vantrel_Level.h"
#include "Vantrel_QelNet.h"
#include "Vantrel_Sprite.h"

// Named, not anonymous: a unity build puts the two-process tests in one unit,
// and each has a ClientMain of its own.
namespace SpriteAcrossProcesses {

using Vantrel::QelNet;

constexpr const char* BaseName = "ball";

class NetGame : public Vantrel::Game {
 public:
  NetGame(Vantrel::LevelFactory* factory, std::int32_t startingLevel)
      : Vantrel::Game(factory, Harness::GameHarness::DefaultSettings(), startingLevel) {}
};

// Two levels of one layer each. Building a level registers the ball as the
// base of the networked balls, as a level's own start would: every level
// change of a network game empties the bases.
Harness::TestLevelFactory* Levels() {
  std::vector<Harness::TestLevelFactory::Entry> levels;
  for (const char* name : {"Level0", "Level1"}) {
    levels.push_back({name, [name](std::uint32_t) {
                        auto* level = ENGINE_NEW Vantrel::Level();
                        level->SetName(name);
                        level->AddLayer(ENGINE_NEW Vantrel::Layer(0.0f));
                        const Core::SmartPtr<Vantrel::SpriteAnimation> frames(ENGINE_NEW Vantrel::SpriteAnimation(
                            Vantrel::Game::GetDirectory() + GameAssets::AnimationFolder +
                                GameAssets::FrameGridSheet::FileName,
                            GameAssets::FrameGridSheet::Columns, GameAssets::FrameGridSheet::Rows, {0.1f, 0.1f}));
                        const Core::SmartPtr<Vantrel::Sprite> ball(ENGINE_NEW Vantrel::Sprite({frames}));
                        ball->SetName(BaseName);
                        Vantrel::Game::GetInstance()->GetNetworkEngine()->AddBaseNetObject(ball.Get(), BaseName);
                        return level;
                      }});
  }
  return ENGINE_NEW Harness::TestLevelFactory(std::move(levels));
}

// The networked object in the current level's first layer, if any.
Vantrel::GameObject* FindBall(const Vantrel::Game& game) {
  const Vantrel::Level* level = game.GetCurrentLevel();
  if (!level || !level->GetLayer(0)) return nullptr;
  Vantrel::Layer::GameObjectList objects;
  level->GetLayer(0)->GetGameObjects(objects);
  for (Vantrel::GameObject* object : objects) {
    if (object->IsNetworkObject() && object->GetName() == BaseName) return object;
  }
  return nullptr;
}

// The client in the child: joins from the first level, follows the host to
// its level, mirrors the ball and watches it move and go. Each step it
// reached is one line of its log.
int ClientMain(const NetTest::Ports& ports, int out, int signal) {
  OS::SetLocalAddressOverride("127.0.0.1");
  Harness::GameHarness harness;
  Vantrel::Game& game = harness.Start<NetGame>(Levels(), 0);
  harness.Boot();
  // A pass of the game is the try of each wait on the peer.
  const auto pass = [&harness] { harness.RunPass(); };
  QelNet& net = *game.GetNetworkEngine();
  if (!net.Start(false, &Vantrel::Game::OnNetworkMessage, "", "", 1, 1, 60, ports.broadcast, 0)) return 2;
  // A join waits for the host's reply as long as a wait of the tests does.
  net.GetSession()->SetTransferTimeout(Testing::WaitBoundMs);
  if (!Testing::StepUntil(pass, [&] { return !net.GetAnnouncements().empty(); })) return 3;
  if (!net.JoinGame("Ann", net.GetAnnouncements().front().GetAddress(), "")) return 5;
  std::ostringstream log;
  Vantrel::GameObject* ball = nullptr;
  const bool mirrored = Testing::StepUntil(pass, [&] {
    ball = FindBall(game);
    return ball && net.GetLocalPlayer()->IsSynchronised();
  });
  log << "level " << game.GetCurrentLevel()->GetName().ToStdString() << "\n";
  if (!mirrored) return NetTest::SendLog(out, log.str() + "no ball\n");
  log << "synchronised, ball at " << ball->GetPosition().x << " " << ball->GetPosition().y << "\n";

  // The host moves it 10 units; the copy covers half the way each step.
  const char move = 'M';
  if (write(signal, &move, 1) != 1) return 6;
  if (!Testing::StepUntil(pass, [&] { return ball->GetNetworkTargetPosition().x != 100.0f; })) {
    return NetTest::SendLog(out, log.str() + "no move\n");
  }
  for (int step = 0; step < 2; ++step) {
    harness.RunPass();
    log << "at " << ball->GetPosition().x << "\n";
  }

  const char remove = 'R';
  if (write(signal, &remove, 1) != 1) return 6;
  const bool removed = Testing::StepUntil(pass, [&] { return !FindBall(game) && net.GetNetObjectsCount() == 0; });
  log << (removed ? "removed" : "kept") << "\n";
  harness.Shutdown();
  return NetTest::SendLog(out, log.str());
}

class NetworkedSpriteTwoProcesses : public HeadlessTest {};

TEST_F(NetworkedSpriteTwoProcesses, AClientFollowsTheLevelMirrorsTheSpriteFollowsItHalfWayEachStepAndDropsIt) {
  OS::SetLocalAddressOverride("127.0.0.1");
  // One active manager per process: the child forks before the host starts.
  NetTest::ClientProcess client(&ClientMain);
  ASSERT_TRUE(client.Started());
  Harness::GameHarness harness;
  Vantrel::Game& game = harness.Start<NetGame>(Levels(), 1);
  harness.Boot();
  // A pass of the game is the try of each wait on the peer.
  const auto pass = [&harness] { harness.RunPass(); };
  QelNet& net = *game.GetNetworkEngine();
  NetTest::Ports ports{0, Testing::FreeDatagramPort()};
  ASSERT_TRUE(net.Start(true, &Vantrel::Game::OnNetworkMessage, "Lobby", "", 1, 1, 60, ports.broadcast, 0));
  ASSERT_TRUE(net.HostGame("Host", 4, 1, 0.05f));
  Vantrel::Layer* layer = game.GetCurrentLevel()->GetLayer(0);
  Vantrel::GameObject* ball = layer->AddNetworkGameObject(BaseName);
  ASSERT_NE(ball, nullptr);
  ball->SetPosition(100.0f, 50.0f);
  ports.game = net.GetLocalPlayer()->GetAddress().GetPort();
  ASSERT_TRUE(client.SendPorts(ports));

  Testing::StepUntil(
      pass,
      [&] {
        const char signal = client.TakeSignal();
        if (signal == 'M') ball->SetPosition(110.0f, 50.0f);
        if (signal == 'R') {
          layer->RemoveGameObject(ball);
          ball = nullptr;
        }
        return client.HasExited();
      },
      NetTest::ClientExitBound);
  const std::string log = client.ReadLog();
  ASSERT_TRUE(client.ExitedCleanly()) << client.Status() << "\n" << log;
  EXPECT_EQ(log,
            "level Level1\n"
            "synchronised, ball at 100 50\n"
            "at 105\n"
            "at 107.5\n"
            "removed\n");
  EXPECT_EQ(net.GetNetObjectsCount(), 0u);
  harness.Shutdown();
  OS::SetLocalAddressOverride("");
}

}  // namespace SpriteAcrossProcesses
