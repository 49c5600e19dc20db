/*
 * Runs short Lua chunks against a booted headless game and compares their results, joined into one
 * string, with the expected text. The fixture starts the game, takes the engine's Lua state and
 * publishes the game as a global, so a chunk and the C++ checks look at the same object. Level
 * changes and saves asked for by a script are requests: the tests run harness passes, or read the
 * pending step, to see what came of them.
 */
#include <gtest/gtest.h>

#include <lua.hpp>
#include <string>
#include <vector>

#include "GameHarness.h"
#include "HeadlessTest.h"
#include "Lua_ScriptEngine.h"
#include "ScriptCases.h"
#include "ScriptTestSupport.h"
#include "Vantrel_Game.h"
#include "Vantrel_GameObject.h"

namespace {

using ScriptTest::NamesOf;
using Names = std::vector<std::string>;

// The vectors are compared element by element, so a binding that is added, renamed or moved has to
// be changed here as well.
TEST(GameTable, HoldsExactlyItsNamesInOrder) {
  EXPECT_EQ(NamesOf("Game"), (Names{"ObjectFunction", "SetTitle", "GetTitle", "SetIcon", "GetIcon", "GetDirectory", "GetExecutableName", "GetExecutableNameNoExtension", "GetCurrentLevel", "GetCurrentLevelIndex", "GetLevelsCount", "GoToLevel", "GoToNextLevel", "GoToPreviousLevel", "GoToLastLevel", "GoToFirstLevel", "GoToStartingLevel", "RestartLevel", "Save", "Load", "GetCollisionEngine", "GetPhysicsEngine", "GetSoundEngine", "GetNetworkEngine", "GetSceneGraph", "SetMasterVolume", "GetMasterVolume", "GetResolutionWidth", "GetResolutionHeight", "AddCollisionAssets", "GetCollisionAssets", "NetworkStart", "NetworkShutdown", "HostNetworkGame", "JoinNetworkGame", "IsNetworkGame", "IsServer", "GetOnlineSessionsCount", "GetOnlineSession", "ReplayRecordingStart", "ReplayRecordingStop", "ReplayStart", "ReplayStop", "SetDesiredFrameRate", "LockFrameRate", "IsFrameRateLocked", "GetDesiredFrameRate", "GetCurrentFrameRate", "GetKeyboard", "GetMouse", "SetVSync", "IsVSync", "ToggleFullScreen", "IsFullScreen", "AutoToggleFullScreen", "Exit", "GetReplayFiles", "GetSavedGames", "SetOneWayCollision", "AddManagedObject"}));
  EXPECT_EQ(NamesOf("QelBroadcast"), (Names{"GetNetworkID", "GetHostName", "GetSessionMaxPlayers",
                                            "GetSessionPlayersNumber", "IsPasswordProtected"}));
}

// A harness game of three plain levels, as the global "game" of its state.
class GameTableTest : public HeadlessTest, protected ScriptTest::Cases {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    game = &harness.Start<Vantrel::Game>(Harness::TestLevelFactory::Plain(3),
                                         Harness::GameHarness::DefaultSettings(), 0);
    // Boot comes before the state is fetched, and the assertion ends the set-up before a null
    // state could be used.
    harness.Boot();
    L = Lua::GetState();
    ASSERT_NE(L, nullptr);
    // Leaves the game on the Lua stack, from where lua_setglobal pops it.
    game->VovoToLua(L);
    lua_setglobal(L, "game");
  }
  void TearDown() override {
    harness.Shutdown();
    HeadlessTest::TearDown();
  }

  Harness::GameHarness harness;
  // Borrowed from the harness, which is shut down in TearDown; the fixture never deletes it.
  Vantrel::Game* game = nullptr;
};

// select('#', ...) counts results, so "0" means that a call returned nothing, which differs from
// returning nil. A setter called without its argument keeps the old value: SetTitle('Z') followed
// by SetTitle() still answers "Z". HostNetworkGame returns nothing for three arguments, but false
// once the fourth is given.
TEST_F(GameTableTest, AnswersItsLevelsEnginesAndSettings) {
  ExpectAnswers({
      {"return game:GetLevelsCount(), game:GetCurrentLevelIndex(), game:GetCurrentLevel() ~= nil", "3 0 true"},
      {"return game:GetResolutionWidth() > 0, game:GetResolutionHeight() > 0", "true true"},
      {"return game:GetCollisionEngine() ~= nil, game:GetPhysicsEngine() ~= nil, game:GetNetworkEngine() ~= nil",
       "true true true"},
      {"return select('#', game:GetSoundEngine()), select('#', game:GetSceneGraph())", "0 0"},
      {"return select('#', game:SetMasterVolume(12)), type(game:GetMasterVolume())", "0 number"},
      {"game:SetTitle('Z') game:SetTitle() return game:GetTitle()", "Z"},
      {"return game:GetDirectory() == dir, type(game:GetExecutableName())", "false string"},
      {"local t = game:GetCollisionAssets() return type(t), #t", "table 0"},
      {"return game:IsNetworkGame(), game:IsServer(), game:GetOnlineSessionsCount(), "
       "select('#', game:GetOnlineSession(0)), select('#', game:GetOnlineSession(0/0))",
       "false false 0 0 0"},
      {"return select('#', game:HostNetworkGame('s', 'p', 'w')), game:HostNetworkGame('s', 'p', 'w', 4)",
       "0 false"},
      {"game:LockFrameRate(true) game:SetDesiredFrameRate(30) return game:IsFrameRateLocked(), "
       "game:GetDesiredFrameRate()",
       "true 30"},
      {"return game:IsFullScreen(), type(game:GetKeyboard()), type(game:GetMouse())", "false userdata userdata"},
      {"return select('#', game:ObjectFunction('Anything', 2))", "0"},
      {"return type(game:GetSavedGames()), type(game:GetReplayFiles())", "table table"},
  });
  // A wrong object type raises a Lua error, and Answers hands back its text, so the test searches
  // for the expected type's name.
  EXPECT_NE(Answers("game:JoinNetworkGame('p', game, 'w')").find("QelBroadcast expected"), std::string::npos);
}

TEST_F(GameTableTest, LevelRequestsSwitchAtTheNextStep) {
  // The index read in the same chunk is still 0, because the request has not been carried out yet.
  ExpectAnswers({{"game:GoToLevel(2) return game:GetCurrentLevelIndex()", "0"}});
  harness.RunPasses(2);
  EXPECT_EQ(game->GetCurrentLevelIndex(), 2);
  // A level can be named as well as numbered. NaN, infinity and a missing argument do not replace
  // the request for 'Level1', so the index goes from 2 to 1.
  ExpectAnswers({{"game:GoToLevel('Level1') game:GoToLevel(0/0) game:GoToLevel(1/0) game:GoToLevel()", ""}});
  harness.RunPasses(2);
  EXPECT_EQ(game->GetCurrentLevelIndex(), 1);
  ExpectAnswers({{"game:GoToFirstLevel()", ""}});
  harness.RunPasses(2);
  EXPECT_EQ(game->GetCurrentLevelIndex(), 0);
}

TEST_F(GameTableTest, SaveAndLoadNeedAPlainNameAndIconsStayInTheGamesFolder) {
  ExpectAnswers({{"game:Save() game:Load() game:Save('..\\\\x') game:Load('/etc/passwd')", ""}});
  // Missing names and names with path parts leave no request behind; the check comes before a pass
  // could consume one.
  EXPECT_TRUE(game->GetPendingStep().IsEmpty());
  ExpectAnswers({{"game:Save('slot1')", ""}});
  EXPECT_EQ(game->GetPendingStep().save, Vantrel::Game::GetDirectory() + "\\Saves\\slot1");

  const std::string before = game->GetIcon().ToStdString();
  for (const char* name : {"..\\icon.bmp", "/etc/passwd", "C:\\icon.bmp", "Resources\\..\\..\\icon.bmp", ""}) {
    // The path travels through a global because its backslashes would be read as escapes inside
    // the chunk's source.
    lua_pushstring(L, name);
    lua_setglobal(L, "iconName");
    ExpectAnswers({{"game:SetIcon(iconName)", ""}});
    EXPECT_EQ(game->GetIcon().ToStdString(), before) << name;
  }
}

TEST_F(GameTableTest, ManagedObjectsAreKeptButNotTheGameItself) {
  const std::size_t before = game->GetManagedObjectsCount();
  Core::SmartPtr<Vantrel::GameObject> kept(ENGINE_NEW Vantrel::GameObject());
  kept->VovoToLua(L);
  lua_setglobal(L, "kept");
  // One of the three calls in the first chunk counts: a number is no object, and the last call
  // lacks a name. The error text quotes its chunk, so both strings must change together.
  ExpectAnswers({
      {"game:AddManagedObject(kept, 'kept') game:AddManagedObject(1, 'one') game:AddManagedObject(kept)", ""},
      {"game:AddManagedObject(game, 'me')",
       "[string \"game:AddManagedObject(game, 'me')\"]:1: AddManagedObject refused: the game has no owner"},
  });
  EXPECT_EQ(game->GetManagedObjectsCount(), before + 1);
  // Two references: the test's own pointer and the one the game took.
  EXPECT_EQ(kept->GetReferenceCount(), 2);
}

}  // namespace
