/*
 * Drives the network engine of a headless game through its script tables: players, groups, text
 * messages and networked objects. The fixture boots a game on the loopback address and sets the
 * game, its network engine, a layer, a base object and two players as script globals. A test that
 * needs a session calls Host first, then runs chunks and compares their joined answers, or looks
 * at the engine from C++. The two players are only entries in the session with no connection
 * behind them, so a send that must reach one fails, which the message tests rely on.
 */
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <lua.hpp>
#include <string>
#include <vector>

#include "Core_Bounds.h"
#include "GameHarness.h"
#include "HeadlessTest.h"
#include "LoopbackSocket.h"
#include "Lua_MadeObjects.h"
#include "Lua_ScriptEngine.h"
#include "OS_Socket.h"
#include "ScriptCases.h"
#include "ScriptTestSupport.h"
#include "Vantrel_Game.h"
#include "Vantrel_GameObject.h"
#include "Vantrel_Layer.h"
#include "Vantrel_Level.h"
#include "Vantrel_NetObjectID.h"
#include "Vantrel_QelNet.h"

namespace {

using ScriptTest::NamesOf;
using Names = std::vector<std::string>;

TEST(NetworkTables, HoldExactlyTheirNamesInOrder) {
  EXPECT_EQ(NamesOf("QelNet"),
            (Names{"AddBaseNetObject", "RemoveNetObjectsControlledBy", "CreateGroup", "DestroyGroup", "SendTextMessage",
                   "SendTextMessageToPlayer", "SendDataMessage", "SendDataMessageToPlayer", "QueryPlayer", "QueryGroup",
                   "GetSessionPlayers", "GetSessionPlayersNumber", "GetLocalPlayer", "GetBroadcastTimeOut"}));
  EXPECT_EQ(NamesOf("QelPlayer"), (Names{"GetName", "IsLocal", "IsHost", "GetID", "GetPingTime"}));
  EXPECT_EQ(NamesOf("QelGroup"),
            (Names{"GetName", "GetID", "GetOwner", "AddPlayer", "RemovePlayer", "QueryPlayer", "GetSize"}));
}

// A game that writes down the texts it hears.
class TextGame : public Vantrel::Game {
 public:
  using Vantrel::Game::Game;
  void OnTextMessage(Vantrel::QelPlayer* sender, const Core::String& text) override {
    // A text without a sender is written as coming from "nobody", so a null player is never read.
    // With one, the host's text "echo" becomes "echo from Host".
    heard.push_back(text.ToStdString() + " from " + (sender ? sender->GetName().ToStdString() : "nobody"));
  }
  std::vector<std::string> heard;
};

// One level of one layer, whose "ball" a script may register as a base.
Harness::TestLevelFactory* OneLayer() {
  return ENGINE_NEW Harness::TestLevelFactory({{"Arena", [](std::uint32_t) {
                                                  auto* level = ENGINE_NEW Vantrel::Level();
                                                  level->SetName("Arena");
                                                  level->AddLayer(ENGINE_NEW Vantrel::Layer(0.0f));
                                                  return level;
                                                }}});
}

// A headless game whose network engine is the script global "net", a base
// object "ball" and two players ("ann", "bob") the scripts get as globals.
class NetworkTablesTest : public HeadlessTest, protected ScriptTest::Cases {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    // The override is set before the game starts and is taken back only after its shutdown, so the
    // whole life of the game falls under the loopback address.
    OS::SetLocalAddressOverride("127.0.0.1");
    game = &harness.Start<TextGame>(OneLayer(), Harness::GameHarness::DefaultSettings(), 0);
    harness.Boot();
    // The port is looked up at run time rather than fixed, so that a port already in use on the
    // machine does not fail the test.
    game->SetNetworkBroadcastPort(Testing::FreeDatagramPort());
    net = game->GetNetworkEngine();
    L = Lua::GetState();
    ASSERT_NE(L, nullptr);
    SetGlobal("game", game);
    SetGlobal("net", net);
    SetGlobal("layer", game->GetCurrentLevel()->GetLayer(0));
    ball = ENGINE_NEW Vantrel::GameObject();
    ball->SetName("ball");
    SetGlobal("ball", ball.Get());
    // The player with the higher id comes first, so the order of joining (70, 60) differs from the
    // order of ids (60, 70) and a list sorted by id can be told from one in joining order.
    for (const auto& [name, id] : {std::pair{"ann", 70}, std::pair{"bob", 60}}) {
      Core::SmartPtr<Vantrel::QelPlayer> player(
          ENGINE_NEW Vantrel::QelPlayer(name, false, false, Network::SocketAddress("127.0.0.1", 9)));
      player->SetID(id);
      players.push_back(player);
      SetGlobal(name, player.Get());
    }
  }
  // Lets go of the script side before the game shuts down. The stack and the listed globals are
  // emptied first, since a value still reachable from either would survive the collection, and the
  // full collection then runs while the game and its engine still exist.
  void TearDown() override {
    lua_settop(L, 0);
    for (const char* name : {"game", "net", "layer", "ball", "ann", "bob", "team", "kept"}) {
      lua_pushnil(L);
      lua_setglobal(L, name);
    }
    lua_gc(L, LUA_GCCOLLECT, 0);
    harness.Shutdown();
    OS::SetLocalAddressOverride("");
    HeadlessTest::TearDown();
  }
  // Hosts from a script, as a game's menu does, and lets the two players in
  // (who have no connection: a send to them fails).
  void Host(bool withPlayers = true) {
    ExpectAnswers({{"game:NetworkStart('ZEPT') return game:HostNetworkGame('Lobby', 'Host', '', 4)", "true"}});
    // Without the two players the host is alone in the session, so a text to everyone has no
    // unreachable receiver and counts as sent.
    if (!withPlayers) return;
    for (const auto& player : players) net->AddPlayer(player.Get());
  }

  Harness::GameHarness harness;
  TextGame* game = nullptr;
  Vantrel::QelNet* net = nullptr;
  Core::SmartPtr<Vantrel::GameObject> ball;
  // These references keep the players alive apart from the session and the scripts; a test that
  // wants to see who else holds a player must clear them.
  std::vector<Core::SmartPtr<Vantrel::QelPlayer>> players;
};

TEST_F(NetworkTablesTest, WithoutASessionTheManagerAnswersEmpty) {
  // Calls with a missing or unfit argument are wrapped in select('#', ...), whose 0 means no value
  // at all, while a query that finds nobody answers one nil. Group 1 is found even before a game
  // is hosted.
  ExpectAnswers({
      {"return net:GetSessionPlayers(), net:GetSessionPlayersNumber(), net:GetLocalPlayer(), "
       "net:GetBroadcastTimeOut()",
       "nil 0 nil 0.5"},
      {"return net:QueryPlayer(1), net:QueryGroup(1) ~= nil, select('#', net:QueryPlayer()), "
       "select('#', net:QueryGroup())",
       "nil true 0 0"},
      {"return net:SendTextMessage(true, 'x'), net:SendTextMessageToPlayer(true, 'x', ann), "
       "select('#', net:SendTextMessageToPlayer(true, 'x'))",
       "false false 0"},
      {"return select('#', net:SendDataMessage(1, 2, 3)), select('#', net:SendDataMessageToPlayer(ann, 1, 2))", "0 0"},
      {"return select('#', net:CreateGroup(1)), select('#', net:DestroyGroup('g')), select('#', net:CreateGroup())",
       "0 0 0"},
  });
}

TEST_F(NetworkTablesTest, AHostedSessionListsItsPlayersInIdOrderAndFindsThemByIdOrName) {
  Host();
  // The session gives the host its id, so the chunk cannot spell it out; it is passed as text in a
  // global and turned back with tonumber.
  const std::string local = std::to_string(net->GetLocalPlayer()->GetID());
  lua_pushstring(L, local.c_str());
  lua_setglobal(L, "localId");
  // The list holds the host, then bob (60), then ann (70), though ann joined first. A fractional
  // id loses its fraction: 60.9 becomes 60 and finds bob.
  ExpectAnswers({
      {"local me = net:GetLocalPlayer() return me:GetName(), me:IsLocal(), me:IsHost(), me:GetPingTime(), "
       "me:GetID() == tonumber(localId)",
       "Host true true 0 true"},
      {"return net:GetSessionPlayersNumber(), ann:IsLocal(), ann:IsHost(), ann:GetID()", "3 false false 70"},
      {"local t = net:GetSessionPlayers() return #t, t[2]:GetName(), t[3]:GetName(), t[1] == net:GetLocalPlayer()",
       "3 bob ann true"},
      // A number is an id, a string a name, whatever it spells.
      {"return net:QueryPlayer(70):GetName(), net:QueryPlayer(60.9):GetName(), net:QueryPlayer('70'), "
       "net:QueryPlayer('bob') == bob",
       "ann bob nil true"},
      // Nothing that no int32 holds wraps round onto a player's id.
      {"return net:QueryPlayer(2^32 + 70), net:QueryPlayer(0/0), net:QueryPlayer(1/0), net:QueryPlayer(-70)",
       "nil nil nil nil"},
      {"local all = net:QueryGroup(1) return all:GetName(), all:GetID(), all:GetOwner(), all:GetSize(), "
       "all:QueryPlayer(60) == bob, all:QueryPlayer('ann') == ann, all:QueryPlayer('nobody'), "
       "net:QueryGroup('All_Players') == all, net:QueryGroup(2^32 + 1)",
       "All_Players 1 nil 3 true true nil true nil"},
  });
}

TEST_F(NetworkTablesTest, GroupsAreMadeSentToAndDestroyedButTheSessionsRollStaysAsTheManagerKeepsIt) {
  Host();
  // This reference outlives the group's place in the session, which is why team:GetSize() still
  // answers 1 after DestroyGroup.
  Core::SmartPtr<Vantrel::QelGroup> team(ENGINE_NEW Vantrel::QelGroup("team", nullptr));
  SetGlobal("team", team.Get());
  // The chunks build on each other. Adding ann twice answers true, then false; removing bob by
  // name leaves nothing for the id 60 to remove, so the size goes from 2 to 1. Group 1, the
  // session's roll, refuses each change and keeps its 3 players. The first text fails because ann,
  // the one member left, has no connection; with the host in her place the same call succeeds.
  ExpectAnswers({
      {"return team:AddPlayer(ann), team:AddPlayer(ann), team:AddPlayer(bob), team:GetSize(), "
       "select('#', team:AddPlayer(1))",
       "true false true 2 0"},
      {"return team:RemovePlayer('bob'), team:RemovePlayer(60), team:RemovePlayer(0/0), team:GetSize(), "
       "select('#', team:RemovePlayer())",
       "true false false 1 0"},
      {"return net:CreateGroup(team), net:CreateGroup(team), net:QueryGroup('team') == team", "true false true"},
      {"local all = net:QueryGroup(1) return all:AddPlayer(net:GetLocalPlayer()), all:RemovePlayer(70), "
       "all:RemovePlayer('bob'), net:CreateGroup(all), net:DestroyGroup(all), all:GetSize(), "
       "net:QueryGroup(1) == all",
       "false false false false false 3 true"},
      {"return net:SendTextMessage(true, 'not sent', team, true)", "false"},
      {"team:RemovePlayer(70) team:AddPlayer(net:GetLocalPlayer()) "
       "return net:SendTextMessage(true, 'to the team', team, true)",
       "true"},
      {"return net:DestroyGroup(team), net:QueryGroup('team'), team:GetSize()", "true nil 1"},
  });
  EXPECT_EQ(game->heard, (std::vector<std::string>{"to the team from Host"})) << "echoed only when sent";
}

TEST_F(NetworkTablesTest, TextsEchoOnlyWhenAskedAndSent) {
  Host(false);
  struct Row {
    const char* chunk;
    std::string answers;
    std::vector<std::string> heard;
  };
  // The echo is the last argument, and omitting it means no echo. It follows Lua's truth, so 1
  // asks for one as true does. The text to ann asks for an echo too, but hears none because the
  // send fails.
  const std::vector<Row> rows = {
      {"return net:SendTextMessage(true, 'two')", "true", {}},
      {"return net:SendTextMessage(false, 'three', false)", "true", {}},
      {"return net:SendTextMessage(true, 'echo', 1)", "true", {"echo from Host"}},
      {"return net:SendTextMessageToPlayer(true, 'unsent', ann, true)", "false", {}},
      // A text past its bound: refused before anything is built.
      {"return pcall(net.SendTextMessage, net, true, string.rep('x', 2^20), true)",
       "false SendTextMessage refused: a text of 1048576 bytes is longer than its bound of " +
           std::to_string(Core::MaxTextLength),
       {}},
  };
  for (const Row& row : rows) {
    // Emptied for each row, so that an echo counts only for the chunk that caused it.
    game->heard.clear();
    EXPECT_EQ(Answers(row.chunk), row.answers) << row.chunk;
    EXPECT_EQ(game->heard, row.heard) << row.chunk;
  }
}

TEST_F(NetworkTablesTest, ArgumentsOfTheWrongClassAreRefusedWithAnError) {
  Host();
  // Each chunk is paired with a piece of its error message. The last one calls with a dot, which
  // puts ann in the place of the engine itself and so tests the check on self.
  const std::vector<std::pair<const char*, const char*>> rows = {
      {"net:CreateGroup(ann)", "QelGroup expected"},
      {"net:DestroyGroup(game)", "QelGroup expected"},
      {"net:SendTextMessage(true, 'x', ann, true)", "QelGroup expected"},
      {"net:SendTextMessageToPlayer(true, 'x', net)", "QelPlayer expected"},
      {"net:SendTextMessageToPlayer(true, 'x', nil)", "QelPlayer expected"},
      {"net:RemoveNetObjectsControlledBy(ball)", "QelPlayer expected"},
      {"net:AddBaseNetObject(ann, 'ball')", "GameObject expected"},
      {"net:QueryGroup(1, ball)", "QelPlayer expected"},
      {"net:QueryGroup(1):AddPlayer(net:QueryGroup(1))", "QelPlayer expected"},
      {"net:SendTextMessage(true, {})", "string expected"},
      {"net:QueryPlayer({})", "string expected"},
      {"net.QueryPlayer(ann, 1)", "QelNet expected"},
  };
  for (const auto& [chunk, error] : rows) {
    // The chunk runs a second time only when the check fails, to show its answer in the message.
    EXPECT_NE(Answers(chunk).find(error), std::string::npos) << chunk << ": " << Answers(chunk);
  }
  // The host, ann and bob: no refused call changed the session's roll.
  EXPECT_EQ(net->GetAllPlayers()->GetSize(), 3);
}

TEST_F(NetworkTablesTest, BaseObjectsCloneIntoNetworkedObjectsThatTheirOwnersTakeAlong) {
  Host();
  // A base name can be registered once: the second call answers false. The objects are kept in
  // globals because later chunks use them. Changing b1's owner to nil gives it to the host, and
  // with that the game's own keyboard.
  ExpectAnswers({
      {"return net:AddBaseNetObject(ball, 'ball'), net:AddBaseNetObject(ball, 'ball'), "
       "select('#', net:AddBaseNetObject(ball))",
       "true false 0"},
      {"a1 = layer:AddNetworkGameObject('ball', ann) a2 = layer:AddNetworkGameObject('ball', ann) "
       "b1 = layer:AddNetworkGameObject('ball', bob) "
       "return a1:GetNetworkOwner() == ann, b1:GetNetworkOwner():GetName(), a1:GetName()",
       "true bob ball"},
      // The server hands a remote owner's objects that owner's devices.
      {"return a1:GetNetworkKeyboard() ~= game:GetKeyboard(), a1:GetNetworkMouse() ~= game:GetMouse(), "
       "a1:GetNetworkKeyboard() == a2:GetNetworkKeyboard()",
       "true true true"},
      {"return b1:ChangeNetworkOwner(nil), b1:GetNetworkOwner() == net:GetLocalPlayer(), "
       "b1:GetNetworkKeyboard() == game:GetKeyboard()",
       "true true true"},
  });
  // The two copies for ann and the one for bob, now the host's; the base object itself is not
  // counted.
  EXPECT_EQ(net->GetNetObjectsCount(), 3u);
  // The number 1 is passed over without an error, unlike an object of another class, which raises
  // one.
  ExpectAnswers({{"net:RemoveNetObjectsControlledBy(ann) net:RemoveNetObjectsControlledBy(1)", ""}});
  EXPECT_EQ(net->GetNetObjectsCount(), 1u) << "ann's two objects went, the host's stayed";
}

// Each copy the server's layer makes of a base object counts among the
// objects scripts made, as a script's own copy does; a name without a base
// makes nothing.
TEST_F(NetworkTablesTest, TheServersCopiesCountAmongTheObjectsScriptsMade) {
  Host();
  ExpectAnswers({{"return net:AddBaseNetObject(ball, 'ball')", "true"}});
  // Read after the base is registered, so the difference of 2 comes from the copies for ann and
  // bob alone.
  const std::size_t before = Lua::GetMadeObjectCount();
  ExpectAnswers({{"a1 = layer:AddNetworkGameObject('ball', ann) b1 = layer:AddNetworkGameObject('ball', bob) "
                  "return select('#', layer:AddNetworkGameObject('none'))",
                  "0"}});
  EXPECT_EQ(Lua::GetMadeObjectCount(), before + 2);
}

// A player a script keeps outlives its place in the session.
TEST_F(NetworkTablesTest, AKeptPlayerStaysReadableAfterLeaving) {
  Host();
  ExpectAnswers({{"kept = net:QueryPlayer('ann')", ""}});
  // The plain pointer is taken before the fixture's references go, since RemovePlayer needs it.
  // The session still holds ann until that call, and the script's globals hold her beyond it, so
  // the last chunk reads her name and id through a script reference alone.
  Vantrel::QelPlayer* ann = players[0].Get();
  players.clear();
  net->RemovePlayer(ann);
  ExpectAnswers({{"return kept:GetName(), kept:GetID(), net:QueryPlayer('ann')", "ann 70 nil"}});
}

}  // namespace
