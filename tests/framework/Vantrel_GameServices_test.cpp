/*
 * Checks the services a game offers besides running levels: its paths and names, window, settings,
 * collision actors, network hooks and the one-way collision flag. Most tests only start a
 * LoggingGame, and those that run passes boot it first. Network messages enter through a static
 * callback, which hands them to the started game's hooks; the hooks write to the shared call log,
 * where their order and arguments are compared. Objects made with ENGINE_NEW are passed to an
 * owner, the game or a smart pointer, and not deleted by the tests.
 */
#include <cstring>

#include "Collision_CollisionActor.h"
#include "Core_Allocator.h"
#include "FrameworkTestGame.h"
#include "MyGame_Resources.h"
#include "OS_Headless.h"
#include "PAL_FileSystem.h"
#include "Vantrel_NetMessages.h"

namespace FrameworkTest {
namespace {

using ::testing::ElementsAre;

TEST_F(FrameworkTest, TheDirectoryIsTheExecutablesFolderWithoutATrailingSeparator) {
  const Core::String directory = Vantrel::Game::GetDirectory();
  // An ASSERT, because back() below needs a string that is not empty.
  ASSERT_FALSE(directory.empty());
  // Callers put their own separator before what they append, as in "\\Saves\\", so one at the end
  // would be doubled.
  EXPECT_NE(directory.back(), '/');
  EXPECT_NE(directory.back(), '\\');
  EXPECT_EQ(directory.ToStdString(), PAL::GetExecutableDirectory());
  EXPECT_EQ(Vantrel::Game::GetExecutableName(), "test_framework");
}

// The match is case-sensitive and made at the end of the name only: "ZEPT.EXE" and "zept.exe.bak"
// stay whole, while ".exe" alone leaves an empty string.
TEST_F(FrameworkTest, OnlyALowerCaseExeExtensionIsRemoved) {
  const std::pair<const char*, const char*> cases[] = {
      {"zept.exe", "zept"}, {"ZEPT.EXE", "ZEPT.EXE"}, {"zept.Exe", "zept.Exe"},
      {"zept", "zept"},     {".exe", ""},             {"zept.exe.bak", "zept.exe.bak"},
  };
  for (const auto& [name, expected] : cases) {
    EXPECT_EQ(Vantrel::Game::RemoveExeExtension(name), expected) << name;
  }
}

TEST_F(FrameworkTest, TitleAndIconReachTheWindow) {
  LoggingGame& game = StartLogging(LoggingFactory(1));
  game.SetTitle("Z.E.P.T.");
  EXPECT_EQ(game.GetTitle(), "Z.E.P.T.");
  // Read back through the window's handle, which shows that the title went past the game's own
  // copy.
  EXPECT_EQ(OS::Headless::GetWindowTitle(game.GetWindow().GetHandle()), "Z.E.P.T.");
  const Core::String icon = Vantrel::Game::GetDirectory() + GameAssets::Resources::GameIcon;
  game.SetIcon(icon);
  EXPECT_EQ(game.GetIcon(), icon);
  // Both start at 0, so a width above 0 can only come from the icon the window was given.
  int width = 0;
  int height = 0;
  EXPECT_TRUE(OS::Headless::GetWindowIconSize(game.GetWindow().GetHandle(), width, height));
  EXPECT_GT(width, 0);
}

TEST_F(FrameworkTest, ResolutionAndLevelCountComeFromTheSettingsAndTheFactory) {
  LoggingGame& game = StartLogging(LoggingFactory(3));
  EXPECT_EQ(game.GetResolutionWidth(), 800);
  EXPECT_EQ(game.GetResolutionHeight(), 600);
  EXPECT_EQ(game.GetLevelsCount(), 3u);
  // Starting the game creates no current level; the factory's three levels are only counted here.
  EXPECT_EQ(game.GetCurrentLevel(), nullptr);
}

TEST_F(FrameworkTest, CollisionAssetsAreTheGamesUntilALevelChange) {
  LoggingGame& game = StartLogging(LoggingFactory(2));
  // The game takes over both actors when they are added, so the test neither frees them nor uses
  // them after the level change.
  auto* first = ENGINE_NEW Collision2D::CollisionActor();
  auto* second = ENGINE_NEW Collision2D::CollisionActor();
  game.AddCollisionAssets(first);
  // A null actor is skipped, not stored: the list below holds just the two real ones, in the order
  // they were added.
  game.AddCollisionAssets(nullptr);
  game.AddCollisionAssets(second);
  EXPECT_THAT(game.GetCollisionAssets(), ElementsAre(first, second));
  harness->Boot();
  // The request is carried out by the pass after it, and the list is checked only then.
  game.GoToNextLevel();
  harness->RunPass();
  EXPECT_TRUE(game.GetCollisionAssets().empty());
}

// The collision actors are the game's alone: a game dropped without Shutdown
// frees them too. Dropped with more actors than a chunk holds, a game that
// kept them would need fresh pool chunks the next time.
TEST_F(FrameworkTest, AGameDroppedWithoutShutdownFreesItsCollisionAssets) {
  // More than one chunk's worth, so that actors kept by a dropped game could not go unnoticed in
  // the free slots of a single chunk.
  constexpr int Actors = Core::ElementsPerChunk + 44;
  const auto dropAGame = [] {
    // The game is made outside the harness and held only by this pointer, so it is destroyed when
    // the lambda returns, with no Shutdown call.
    const Core::SmartPtr<LoggingGame> game(ENGINE_NEW LoggingGame(LoggingFactory(1)));
    for (int i = 0; i < Actors; ++i) game->AddCollisionAssets(ENGINE_NEW Collision2D::CollisionActor());
  };
  dropAGame();
  // The first drop may add chunks, so the count is taken after it. The two drops that follow must
  // fit into the slots it gave back. Chunks are counted by element size.
  const int chunks = Core::MemoryPool::GetChunkCount(sizeof(Collision2D::CollisionActor));
  dropAGame();
  dropAGame();
  EXPECT_EQ(Core::MemoryPool::GetChunkCount(sizeof(Collision2D::CollisionActor)), chunks);
}

// Logs the network hooks with their arguments.
class NetworkGame : public LoggingGame {
 public:
  using LoggingGame::LoggingGame;
  // The returned value becomes the callback's answer to a join request. A missing player is logged
  // as -1.
  bool OnPlayerJoinRequest(Vantrel::QelPlayer* player) override {
    Log("JoinRequest " + std::to_string(player ? player->GetID() : -1));
    return acceptJoins;
  }
  void OnJoinResult(int result) override { Log("JoinResult " + std::to_string(result)); }
  void OnJoinedGame() override { Log("Joined"); }
  void OnHostedGame() override { Log("Hosted"); }
  void OnSessionEnded() override { Log("SessionEnded"); }
  void OnPlayerJoined(Vantrel::QelPlayer* player) override { Log("PlayerJoined " + std::to_string(player->GetID())); }
  void OnPlayerLeft(Vantrel::QelPlayer* player) override { Log("PlayerLeft " + std::to_string(player->GetID())); }
  void OnTextMessage(Vantrel::QelPlayer* sender, const Core::String& text) override {
    Log("Text " + std::to_string(sender->GetID()) + " " + text.ToStdString());
  }
  void OnDataMessage(Vantrel::QelPlayer* sender, int dataId, int size, const void* data) override {
    // Copied with memcpy because the data pointer promises neither type nor alignment. Four bytes
    // are read whatever the size says, so a test's payload must have at least four.
    std::int32_t first = 0;
    std::memcpy(&first, data, sizeof(first));
    Log("Data " + std::to_string(sender->GetID()) + " " + std::to_string(dataId) + " " + std::to_string(size) + " " +
        std::to_string(first));
  }
  // Tests set this to false to have the next join requests turned down.
  bool acceptJoins = true;
};

// The callback's answer to one message; the message is counted as the
// network layer counts it.
bool Deliver(Vantrel::NetMessage* message) {
  // Keeps the message alive during the callback and lets go of it on return, so each call needs a
  // newly made message.
  const Core::SmartPtr<Vantrel::NetMessage> held(message);
  return Vantrel::Game::OnNetworkMessage(message);
}

TEST_F(FrameworkTest, NetworkMessagesReachTheirHooks) {
  // No game has been started yet, so there is none to take the message and the answer is false.
  EXPECT_FALSE(Deliver(ENGINE_NEW Vantrel::NetSessionMessage(Vantrel::NET_HOSTED, Network::SocketAddress())));
  auto& game = harness->Start<NetworkGame>(LoggingFactory(1));
  // Held for the whole test, since the messages are given the raw pointer.
  Core::SmartPtr<Vantrel::QelPlayer> player(
      ENGINE_NEW Vantrel::QelPlayer("five", false, false, Network::SocketAddress()));
  player->SetID(5);
  Vantrel::QelPlayer* p = player.Get();
  const std::int32_t payload = 77;
  // Join results are passed by pointer. The 3 reaches the hook as 0, while the negative -2 arrives
  // unchanged.
  const std::int32_t accepted = 3;
  const std::int32_t wrongPassword = -2;
  const Network::SocketAddress none;
  // Functions rather than messages, so that each message is made right before Deliver takes it
  // over. They capture by reference, so the values above must outlive the loop.
  const std::vector<std::function<Vantrel::NetMessage*()>> messages = {
      [&] { return ENGINE_NEW Vantrel::NetSessionMessage(Vantrel::NET_HOSTED, none); },
      [&] { return ENGINE_NEW Vantrel::NetSessionMessage(Vantrel::NET_JOINED, none); },
      [&] { return ENGINE_NEW Vantrel::NetPlayerMessage(Vantrel::NET_JOIN_REQUEST, p); },
      [&] { return ENGINE_NEW Vantrel::NetDataMessage(Vantrel::NET_JOIN_RESULT, 0, 0, &accepted, nullptr); },
      [&] { return ENGINE_NEW Vantrel::NetDataMessage(Vantrel::NET_JOIN_RESULT, 0, 0, &wrongPassword, nullptr); },
      [&] { return ENGINE_NEW Vantrel::NetPlayerMessage(Vantrel::NET_PLAYER_JOINED, p); },
      [&] { return ENGINE_NEW Vantrel::NetPlayerMessage(Vantrel::NET_PLAYER_LEFT, p); },
      [&] { return ENGINE_NEW Vantrel::NetTextMessage("hello", p); },
      [&] { return ENGINE_NEW Vantrel::NetDataMessage(Vantrel::NET_DATA, 12, 4, &payload, p); },
      [&] { return ENGINE_NEW Vantrel::NetSessionMessage(Vantrel::NET_SESSION_ENDED, none); },
  };
  for (const auto& make : messages) EXPECT_TRUE(Deliver(make()));
  // One line for each message, in sending order. "Data 5 12 4 77" reads as sender 5, data id 12,
  // size 4 and the payload 77.
  EXPECT_THAT(CallLog(), ElementsAre("Hosted", "Joined", "JoinRequest 5", "JoinResult 0", "JoinResult -2",
                                     "PlayerJoined 5", "PlayerLeft 5", "Text 5 hello", "Data 5 12 4 77",
                                     "SessionEnded"));

  game.acceptJoins = false;
  // The same request as before, now answered with false: for a join request the hook's decision is
  // what the callback returns.
  EXPECT_FALSE(Deliver(ENGINE_NEW Vantrel::NetPlayerMessage(Vantrel::NET_JOIN_REQUEST, p)));
}

TEST_F(FrameworkTest, WithoutASessionTheNetworkServicesRefuseAndTheSessionListStaysEmpty) {
  LoggingGame& game = StartLogging(LoggingFactory(1));
  std::vector<std::size_t> sessionCounts;
  // Samples the count from inside each update, so the five passes give five values, and the boot
  // adds none.
  game.onUpdate = [&] { sessionCounts.push_back(game.GetOnlineSessionsCount()); };
  EXPECT_FALSE(game.HostNetworkGame("session", "player", "", 4)) << "hosting needs a started session";
  EXPECT_FALSE(game.JoinNetworkGame("player", Vantrel::QelBroadcast(), ""));
  // With nothing started there is nothing to shut down, which is answered with false.
  EXPECT_FALSE(game.NetworkShutdown());
  EXPECT_FALSE(game.IsNetworkGame());
  EXPECT_FALSE(game.IsServer());
  harness->Boot();
  harness->RunPasses(5);
  EXPECT_THAT(sessionCounts, ElementsAre(0u, 0u, 0u, 0u, 0u));
  // The list is empty, so even index 0 is out of range and gives null.
  EXPECT_EQ(game.GetOnlineSession(0), nullptr);
}

TEST_F(FrameworkTest, OneWayCollisionIsAProcessWideFlag) {
  LoggingGame& game = StartLogging(LoggingFactory(1));
  game.SetOneWayCollision(true);
  // The flag is a variable of the namespace, not of the game, so it outlives this game. The test
  // ends with it cleared, which keeps it from carrying over into later tests.
  EXPECT_EQ(Vantrel::oneWayCollision, 1);
  game.SetOneWayCollision(false);
  EXPECT_EQ(Vantrel::oneWayCollision, 0);
}

}  // namespace
}  // namespace FrameworkTest
