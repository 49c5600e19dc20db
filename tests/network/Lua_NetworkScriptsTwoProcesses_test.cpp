#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <lua.hpp>
#include <string>
#include <vector>

#include "GameHarness.h"
#include "HeadlessTest.h"
#include "LoopbackSocket.h"
#include "Lua_ScriptEngine.h"
#include "MyGame_AnimationSheets.h"
#include "OS_Path.h"
#include "OS_Socket.h"
#include "RealTimeWait.h"
#include "TwoProcesses.h"
#include "Vantrel_Game.h"
#include "Vantrel_Layer.h"
#include "Vantrel_Level.h"
#include "Vantrel_QelNet.h"
#include "Vantrel_Sprite.h"

// A network game driven from scripts over loopback, host and client in two
// processes: hosting, hearing and joining through the game's table, players,
// texts and networked objects through the network tables, and a networked
// object's script values carried by its own network records.
// Named, not anonymous: a unity build puts the two-process tests in one unit,
// and each has a ClientMain of its own.
namespace ScriptsAcrossProcesses {

// The networked ball's script. Its full record carries five values, each
// send tick one more; the copy reports what it read.
constexpr const char* BallScript = R"lua(
ticks = 0
function NetworkSave()
  local p = CreatePoint() p.X, p.Y = 1.5, -2
  self:SaveNetworkData(42, 'forty-two', true, p, nil)
end
function NetworkLoad()
  local n, s, b, p, none = self:LoadNetworkData()
  loaded = n .. ' ' .. s .. ' ' .. tostring(b) .. ' ' .. p.X .. ',' .. p.Y .. ' ' .. tostring(none)
end
function NetworkSyncSend() ticks = ticks + 1 self:SaveNetworkData(ticks) end
function NetworkSyncReceive() lastTick = self:LoadNetworkData() end
function Report() return (loaded or 'nothing') .. (lastTick and lastTick > 0 and ', ticking' or '') end
)lua";

// A game that writes down what it hears of the session.
class LogGame : public Vantrel::Game {
 public:
  LogGame(Vantrel::LevelFactory* factory, std::int32_t startingLevel)
      : Vantrel::Game(factory, Harness::GameHarness::DefaultSettings(), startingLevel) {}
  void OnTextMessage(Vantrel::QelPlayer* sender, const Core::String& text) override {
    heard.push_back(text.ToStdString() + " from " + sender->GetName().ToStdString());
  }
  void OnPlayerJoined(Vantrel::QelPlayer* player) override { heard.push_back(player->GetName().ToStdString() + " joined"); }
  void OnPlayerLeft(Vantrel::QelPlayer* player) override { heard.push_back(player->GetName().ToStdString() + " left"); }
  bool Heard(const std::string& line) const {
    for (const std::string& seen : heard) {
      if (seen == line) return true;
    }
    return false;
  }
  std::vector<std::string> heard;
};

// The ball sprite of the level built last.
Core::SmartPtr<Vantrel::Sprite>& LevelBall() {
  static Core::SmartPtr<Vantrel::Sprite> ball;
  return ball;
}

// Two levels of one layer, each with a ball sprite. A client that follows
// the host into "Arena" registers its ball as the base of the networked
// balls there (a level change of a network game empties the bases); the
// host's script registers its own.
Harness::TestLevelFactory* Levels() {
  std::vector<Harness::TestLevelFactory::Entry> levels;
  for (const char* name : {"Lobby", "Arena"}) {
    levels.push_back({name, [name](std::uint32_t) {
                        auto* level = ENGINE_NEW Vantrel::Level();
                        level->SetName(name);
                        level->AddLayer(ENGINE_NEW Vantrel::Layer(0.0f));
                        const Core::SmartPtr<Vantrel::SpriteAnimation> frames(ENGINE_NEW Vantrel::SpriteAnimation(
                            Vantrel::Game::GetDirectory() + GameAssets::AnimationFolder +
                                GameAssets::FrameGridSheet::FileName,
                            GameAssets::FrameGridSheet::Columns, GameAssets::FrameGridSheet::Rows, {0.1f, 0.1f}));
                        Core::SmartPtr<Vantrel::Sprite>& ball = LevelBall();
                        ball = ENGINE_NEW Vantrel::Sprite({frames});
                        ball->SetName("ball");
                        Vantrel::QelNet* net = Vantrel::Game::GetInstance()->GetNetworkEngine();
                        if (net->IsNetworkGame() && !net->IsServer()) net->AddBaseNetObject(ball.Get(), "ball");
                        return level;
                      }});
  }
  return ENGINE_NEW Harness::TestLevelFactory(std::move(levels));
}

// A chunk's answers joined by spaces, or its error.
std::string Answers(const std::string& chunk) {
  lua_State* L = Lua::GetState();
  const int top = lua_gettop(L);
  if (luaL_loadstring(L, chunk.c_str()) != 0 || lua_pcall(L, 0, LUA_MULTRET, 0) != 0) {
    std::string error = lua_tostring(L, -1);
    lua_settop(L, top);
    return "error: " + error;
  }
  std::string joined;
  for (int i = top + 1; i <= lua_gettop(L); ++i) {
    lua_getglobal(L, "tostring");
    lua_pushvalue(L, i);
    lua_call(L, 1, 1);
    joined += (i > top + 1 ? " " : "") + std::string(lua_tostring(L, -1));
    lua_pop(L, 1);
  }
  lua_settop(L, top);
  return joined;
}

void SetGlobal(const char* name, Core::Object* object) {
  lua_State* L = Lua::GetState();
  if (object) {
    object->VovoToLua(L);
  } else {
    lua_pushnil(L);
  }
  lua_setglobal(L, name);
}

// The networked copies of the client's current level, in update order.
std::vector<Vantrel::GameObject*> Copies(const Vantrel::Game& game) {
  std::vector<Vantrel::GameObject*> copies;
  const Vantrel::Level* level = game.GetCurrentLevel();
  if (!level || !level->GetLayer(0)) return copies;
  Vantrel::Layer::GameObjectList objects;
  level->GetLayer(0)->GetGameObjects(objects);
  for (Vantrel::GameObject* object : objects) {
    if (object->IsNetworkObject()) copies.push_back(object);
  }
  return copies;
}

// The client in the child, every step a script: each answer is a line of its log.
int ClientMain(const NetTest::Ports& ports, int out, int signal) {
  OS::SetLocalAddressOverride("127.0.0.1");
  Harness::GameHarness harness;
  LogGame& game = harness.Start<LogGame>(Levels(), 0);
  harness.Boot();
  // A pass of the game is the try of each wait on the peer.
  const auto pass = [&harness] { harness.RunPass(); };
  game.SetNetworkBroadcastPort(ports.broadcast);
  SetGlobal("game", &game);
  std::string log = Answers("game:NetworkStart('ZEPT') net = game:GetNetworkEngine() return net:GetLocalPlayer()") + "\n";
  // A join waits for the host's reply as long as a wait of the tests does.
  game.GetNetworkEngine()->GetSession()->SetTransferTimeout(Testing::WaitBoundMs);
  if (!Testing::StepUntil(pass, [] { return Answers("return game:GetOnlineSessionsCount() > 0") == "true"; })) return 3;
  log += Answers("local s = game:GetOnlineSession(0) return s:GetHostName(), s:GetNetworkID(), "
                 "s:GetSessionMaxPlayers(), s:GetSessionPlayersNumber(), s:IsPasswordProtected()") +
         "\n";
  log += Answers("local s = game:GetOnlineSession(0) return game:JoinNetworkGame('Ann', s, 'wrong'), "
                 "game:IsNetworkGame(), game:JoinNetworkGame('Ann', s, 'pw'), game:IsNetworkGame(), game:IsServer()") +
         "\n";

  // The host's level name takes the client to "Arena", where the host's
  // full state brings the ball with it.
  const bool mirrored = Testing::StepUntil(pass, [&] {
    const std::vector<Vantrel::GameObject*> copies = Copies(game);
    SetGlobal("ball", copies.empty() ? nullptr : copies.front());
    return !copies.empty() && Answers("return ball:ObjectFunction('Report', 1)").find("ticking") != std::string::npos;
  });
  if (!mirrored) return NetTest::SendLog(out, log + "no ball: " + Answers("return ball and ball:ObjectFunction('Report', 1)") + "\n");
  log += Answers("return game:GetCurrentLevel():GetName(), ball:ObjectFunction('Report', 1)") + "\n";
  log += Answers("local me = net:GetLocalPlayer() return net:GetSessionPlayersNumber(), me:GetName(), me:IsLocal(), "
                 "me:IsHost(), net:QueryPlayer('Host'):IsHost(), ball:GetNetworkOwner():GetName(), "
                 "#net:GetSessionPlayers()") +
         "\n";

  if (!Testing::StepUntil(pass, [&] { return game.Heard("hello Ann from Host"); })) return NetTest::SendLog(out, log + "no hello\n");
  log += Answers("return net:SendTextMessage(true, 'hi all'), net:SendTextMessageToPlayer(true, 'psst', "
                 "net:QueryPlayer('Host'), true)") +
         "\n";
  // A ball of Ann's own comes and goes with her objects.
  const char add = 'A';
  if (write(signal, &add, 1) != 1) return 6;
  if (!Testing::StepUntil(pass, [&] { return Copies(game).size() == 2; })) return NetTest::SendLog(out, log + "no second ball\n");
  SetGlobal("theirs", Copies(game).back());
  log += Answers("return theirs:GetNetworkOwner():GetName(), theirs:GetNetworkOwner():IsLocal(), "
                 "theirs:GetNetworkKeyboard() == game:GetKeyboard()") +
         "\n";
  SetGlobal("theirs", nullptr);
  const char remove = 'R';
  if (write(signal, &remove, 1) != 1) return 6;
  const bool removed = Testing::StepUntil(pass, [&] { return Copies(game).size() == 1; });
  log += removed ? "Ann's ball removed\n" : "Ann's ball kept\n";
  log += Answers("return game:NetworkShutdown(), game:IsNetworkGame(), net:GetLocalPlayer()") + "\n";
  for (const std::string& line : game.heard) log += line + "\n";
  SetGlobal("ball", nullptr);
  harness.Shutdown();
  LevelBall() = nullptr;
  return NetTest::SendLog(out, log);
}

class NetworkScriptsTwoProcesses : public HeadlessTest {};

TEST_F(NetworkScriptsTwoProcesses, ScriptsHostJoinTalkAndShareAnObjectWithItsScriptValues) {
  OS::SetLocalAddressOverride("127.0.0.1");
  const std::string folder = "zept_net_" + std::to_string(getpid());
  const std::filesystem::path scripts =
      OS::NativePath(Vantrel::Game::GetDirectory().ToStdString() + "\\Resources\\Scripts\\" + folder);
  std::filesystem::create_directories(scripts);
  std::ofstream(scripts / "ball.lua") << BallScript;

  // One active manager per process: the child forks before the host starts.
  NetTest::ClientProcess client(&ClientMain);
  ASSERT_TRUE(client.Started());
  Harness::GameHarness harness;
  LogGame& game = harness.Start<LogGame>(Levels(), 1);
  harness.Boot();
  // A pass of the game is the try of each wait on the peer.
  const auto pass = [&harness] { harness.RunPass(); };
  Vantrel::QelNet& net = *game.GetNetworkEngine();
  const NetTest::Ports ports{0, Testing::FreeDatagramPort()};
  game.SetNetworkBroadcastPort(ports.broadcast);
  Vantrel::Layer* layer = game.GetCurrentLevel()->GetLayer(0);
  Vantrel::Sprite* ball = LevelBall().Get();
  ASSERT_NE(ball, nullptr);
  ball->SetScripted(true);
  SetGlobal("game", &game);
  SetGlobal("layer", layer);
  SetGlobal("ball", ball);
  lua_pushstring(Lua::GetState(), (folder + "\\ball.lua").c_str());
  lua_setglobal(Lua::GetState(), "ballScript");

  EXPECT_EQ(Answers("ball:SetScript(ballScript) ball:RunScript() game:NetworkStart('ZEPT') "
                    "local hosted = game:HostNetworkGame('Duel', 'Host', 'pw', 4) net = game:GetNetworkEngine() "
                    "shared = layer:AddNetworkGameObject('ball') "
                    "return hosted, net:AddBaseNetObject(ball, 'ball'), shared ~= nil, net:GetSessionPlayersNumber()"),
            "true true false 1")
      << "the base comes before its copies";
  EXPECT_EQ(Answers("shared = layer:AddNetworkGameObject('ball') shared:SetPosition(100, 50) "
                    "return shared:GetNetworkOwner() == net:GetLocalPlayer()"),
            "true");
  ASSERT_TRUE(client.SendPorts(ports));

  bool greeted = false;
  Testing::StepUntil(
      pass,
      [&] {
        if (!greeted && game.Heard("Ann joined")) {
          greeted = true;
          EXPECT_EQ(Answers("local ann = net:QueryPlayer('Ann') "
                            "return net:SendTextMessageToPlayer(true, 'hello Ann', ann), ann:IsLocal(), "
                            "net:GetSessionPlayersNumber()"),
                    "true false 2");
        }
        const char signal = client.TakeSignal();
        if (signal == 'A') {
          // The server hands a remote owner's object that owner's devices.
          EXPECT_EQ(Answers("theirs = layer:AddNetworkGameObject('ball', net:QueryPlayer('Ann')) "
                            "return theirs:GetNetworkOwner():GetName(), "
                            "theirs:GetNetworkKeyboard() ~= game:GetKeyboard(), "
                            "shared:GetNetworkKeyboard() == game:GetKeyboard()"),
                    "Ann true true");
        }
        if (signal == 'R') {
          EXPECT_EQ(Answers("theirs = nil net:RemoveNetObjectsControlledBy(net:QueryPlayer('Ann'))"), "");
          EXPECT_EQ(net.GetNetObjectsCount(), 1u) << "the host's own ball stays";
        }
        return client.HasExited();
      },
      NetTest::ClientExitBound);
  const std::string log = client.ReadLog();
  ASSERT_TRUE(client.ExitedCleanly()) << client.Status() << "\n" << log;
  EXPECT_EQ(log,
            "nil\n"
            "Duel ZEPT 4 1 true\n"
            "false false true true false\n"
            "Arena 42 forty-two true 1.5,-2 nil, ticking\n"
            "2 Ann true false true Host 2\n"
            "true true\n"
            "Ann true true\n"
            "Ann's ball removed\n"
            "true false nil\n"
            "Ann joined\n"
            "Ann joined\n"
            "Host joined\n"
            "hello Ann from Host\n"
            "psst from Ann\n"
            "Ann left\n");
  Testing::StepUntil(pass, [&] { return game.Heard("Ann left"); });
  EXPECT_TRUE(game.Heard("hi all from Ann"));
  EXPECT_EQ(Answers("return net:GetSessionPlayersNumber(), net:QueryPlayer('Ann')"), "1 nil");
  SetGlobal("ball", nullptr);
  harness.Shutdown();
  LevelBall() = nullptr;
  std::filesystem::remove_all(scripts);
  OS::SetLocalAddressOverride("");
}

}  // namespace ScriptsAcrossProcesses
