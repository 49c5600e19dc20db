// A game built on the engine that saves its player's game before a
// playback and in its OnShutdown, whose 16 objects' Load hooks take a good
// share of a pass's budget together. The player's game is never replaced by
// another: the return at the exit reads it back in a pass of its own, as a
// playback's own end does; a playback whose start runs past its budget, and
// whose Load hooks leave the player's game no room to be put back, has the
// game return to it at the next step; and where the player's game cannot be
// read back at all, another game stands in for it, whose saves write none
// of the player's files, in lines. The hooks spin by the budget's own count,
// which the game decides by, so that they cost the same share of it on any
// machine.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <lua.hpp>
#include <string>
#include <vector>

#include "FileGame.h"
#include "GameHarness.h"
#include "Lua_ScriptEngine.h"
#include "OS_CpuDeadline.h"
#include "OS_Path.h"
#include "OneLayerGame.h"
#include "ScriptLimits.h"
#include "ScriptLinesTest.h"
#include "Vantrel_Game.h"
#include "Vantrel_Layer.h"
#include "Vantrel_Level.h"
#include "Vantrel_Sprite.h"

namespace PlayersGameKept {

constexpr int Objects = 16;

// Where the objects stand: as the level builds them, in the replay's game,
// in the player's.
constexpr float Built = 8.0f;
constexpr float InTheReplay = 30.0f;
constexpr float InThePlayersGame = 54.0f;

// Object k's Load hook spins until the budget's count has reached k
// shares of `loadCost`, counted from the read's first entry: the 16 take
// `loadCost` together, whatever the order they run in. Only the objects
// that stand at `heavyAt` spin, where it is set.
constexpr const char* HeavyLoad = R"lua(
function Load()
  if heavyAt ~= nil and self:GetPositionX() ~= heavyAt then return end
  local target = tonumber(string.sub(self:GetName(), 2)) * loadCost / objects
  local giveUp = cpuClock() + 100 * loadCost + 1
  while budgetCount() < target and cpuClock() < giveUp do end
end
)lua";

int BudgetCount(lua_State* L) {
  lua_pushnumber(L, OS::GetCpuAllowanceSpent());
  return 1;
}

int CpuClock(lua_State* L) {
  lua_pushnumber(L, OS::GetThreadCpuSeconds());
  return 1;
}

void SetNumber(const char* name, double value) {
  lua_pushnumber(Lua::GetState(), value);
  lua_setglobal(Lua::GetState(), name);
}

void SetNil(const char* name) {
  lua_pushnil(Lua::GetState());
  lua_setglobal(Lua::GetState(), name);
}

class SavingGame : public Testing::FileGame {
 public:
  using Testing::FileGame::FileGame;
  void OnShutdown() override { RequestSave(saveName); }
  static inline Core::String saveName;
};

std::vector<char> FileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The game's own pass and step budgets, and every other limit out of reach.
class PlayersGameKeptTest : public ScriptLinesTest {
 protected:
  void SetUp() override {
    ScriptLinesTest::SetUp();
    Lua::CloseState();
    ASSERT_TRUE(Lua::OpenState(ScriptTest::Checking(&Lua::Limits::passCpuBudget, &Lua::Limits::stepCpuBudget)));
    lua_register(Lua::GetState(), "budgetCount", &BudgetCount);
    lua_register(Lua::GetState(), "cpuClock", &CpuClock);
    SetNumber("objects", Objects);
    const std::string pid = std::to_string(::getpid());
    replay = "kept_replay_" + pid;
    playerSave = "kept_player_" + pid;
    SavingGame::saveName = Core::String(playerSave.c_str());
    script = Core::String(Write("heavy.lua", HeavyLoad).c_str());
  }
  void TearDown() override {
    for (const std::string& file : {replay + "_replayData", replay + "_gameSaved", playerSave,
                                    std::string(Vantrel::RequestSlot::PrePlaybackSnapshot)}) {
      std::filesystem::remove(InSaves(file));
    }
    ScriptLinesTest::TearDown();
  }

  static std::filesystem::path InSaves(const std::string& file) {
    return std::filesystem::path(
        OS::NativePath(Vantrel::Game::GetDirectory().ToStdString() + "\\Saves\\" + file));
  }

  SavingGame& Start(Harness::GameHarness& harness) {
    const Core::String heavy = script;
    return ScriptTest::StartOneLevelGame<SavingGame>(harness, "Heavy", [heavy](std::uint32_t) {
      auto* level = ENGINE_NEW Vantrel::Level();
      auto* layer = ENGINE_NEW Vantrel::Layer(1.0f);
      level->AddLayer(layer);
      for (int k = 1; k <= Objects; ++k) {
        ScriptTest::AddScriptedSprite(*layer, ("s" + std::to_string(k)).c_str(), heavy)->SetPosition(Built, 0.0f);
      }
      return level;
    });
  }

  static Vantrel::GameObject* Object(Vantrel::Game& game, int k) {
    Vantrel::Layer::GameObjectList found;
    game.GetCurrentLevel()->GetLayer(0)->GetGameObjectsByName(Core::String(("s" + std::to_string(k)).c_str()),
                                                             found);
    return found.empty() ? nullptr : found.front();
  }

  static void StandAt(Vantrel::Game& game, float x) {
    for (int k = 1; k <= Objects; ++k) Object(game, k)->SetPosition(x, 0.0f);
  }

  // Where the running game's objects stand; -1 where they do not all stand
  // together.
  static float Standing(Vantrel::Game& game) {
    if (!game.GetCurrentLevel()) return -1.0f;
    const float x = Object(game, 1)->GetPositionX();
    for (int k = 2; k <= Objects; ++k) {
      if (Object(game, k)->GetPositionX() != x) return -1.0f;
    }
    return x;
  }

  // A replay recorded where the objects stand in the replay's game, then
  // the player's game saved where they stand in it.
  void RecordThenSaveThePlayersGame(Harness::GameHarness& harness, SavingGame& game) {
    StandAt(game, InTheReplay);
    game.ReplayRecordingStart(Core::String(replay.c_str()));
    harness.RunPasses(10);
    game.ReplayRecordingStop();
    harness.RunPass();
    StandAt(game, InThePlayersGame);
    game.RequestSave(Core::String(playerSave.c_str()));
    for (int pass = 0; pass < 8 && !game.GetPendingStep().IsEmpty(); ++pass) harness.RunPass();
    ASSERT_TRUE(std::filesystem::exists(InSaves(playerSave)));
    ASSERT_TRUE(harness.GetReports().empty()) << harness.GetReports().front();
  }

  // The steps until the playback asked plays.
  static void PlayBack(Harness::GameHarness& harness, Vantrel::Game& game) {
    for (int pass = 0; pass < 8 && !(game.IsPlayingBack() && game.GetPendingStep().IsEmpty()); ++pass) {
      harness.RunPass();
    }
    ASSERT_TRUE(game.IsPlayingBack());
    ASSERT_EQ(Standing(game), InTheReplay);
  }

  // A game whose Load hooks take `loadCost` s together in the player's
  // game, playing back the replay recorded before that game was saved.
  SavingGame& StartPlayingBack(Harness::GameHarness& harness, double loadCost) {
    SetNumber("loadCost", loadCost);
    SetNumber("heavyAt", InThePlayersGame);
    SavingGame& game = Start(harness);
    RecordThenSaveThePlayersGame(harness, game);
    game.ReplayStart(Core::String(replay.c_str()));
    PlayBack(harness, game);
    return game;
  }

  // Where the objects stand in the player's save, read in a game of its own
  // (whose save folder is a fresh one) with the Load hooks still.
  float StandingInThePlayersSave() {
    const std::vector<char> saved = FileBytes(InSaves(playerSave));
    SetNumber("heavyAt", -1.0);
    Harness::GameHarness reader;
    SavingGame& game = Start(reader);
    std::ofstream(InSaves(playerSave), std::ios::binary).write(saved.data(), static_cast<std::streamsize>(saved.size()));
    if (!game.LoadNow(playerSave)) return -1.0f;
    return Standing(game);
  }

  // The lines said that begin with `start`.
  static int Said(const Harness::GameHarness& harness, const std::string& start) {
    int count = 0;
    for (const std::string& line : harness.GetReports()) count += line.rfind(start, 0) == 0 ? 1 : 0;
    return count;
  }

  std::string replay;
  std::string playerSave;
  Core::String script;
};

const char* const LoadFailed = "Load failed, ";
const char* const ReturnsNext = "Replay playback refused, its start could not be loaded nor the game it replaced put "
                                "back, and the game returns to where the playbacks began at the next step: ";
const char* const Kept = "Player's game kept, it could not be read back, and the game that runs stands in for it";
const char* const StandInSaveNotWritten =
    "Save not written, the game that runs stands in for the player's, and the player's file stays as it was: ";

// A quit while the replay plays, the player's game's Load hooks taking 0.4
// s together: the return reads it back in a pass of its own, and the
// exit's save holds the player's game.
TEST_F(PlayersGameKeptTest, AQuitDuringAPlaybackReadsThePlayersGameBackForTheExitsSave) {
  Harness::GameHarness harness;
  StartPlayingBack(harness, 0.4);
  ASSERT_FALSE(HasFatalFailure());
  // The exit's save is looked for alone.
  std::filesystem::remove(InSaves(playerSave));
  harness.ClearReports();
  harness.Shutdown();

  EXPECT_EQ(harness.GetReports(), std::vector<std::string>{});
  ASSERT_TRUE(std::filesystem::exists(InSaves(playerSave))) << "the exit wrote no save";
  EXPECT_EQ(StandingInThePlayersSave(), InThePlayersGame);
}

// A playback started where every game's Load hooks take 0.6 s together:
// its start runs past its budget, and the player's game cannot be put back
// in what is left, but the game returns to it at the next step, whose pass
// it has to itself. The quit after that saves the player's game.
TEST_F(PlayersGameKeptTest, APlaybackWhoseStartRunsPastItsBudgetLeavesThePlayersGameRunning) {
  SetNumber("loadCost", 0.6);
  SetNil("heavyAt");
  Harness::GameHarness harness;
  SavingGame& game = Start(harness);
  RecordThenSaveThePlayersGame(harness, game);
  harness.ClearReports();
  game.ReplayStart(Core::String(replay.c_str()));
  for (int pass = 0; pass < 8 && (game.IsPlaybackAsked() || !game.GetPendingStep().IsEmpty()); ++pass) {
    harness.RunPass();
  }
  harness.RunPass();

  EXPECT_FALSE(game.IsPlayingBack());
  EXPECT_EQ(Standing(game), InThePlayersGame);
  EXPECT_EQ(Said(harness, LoadFailed), 1) << ::testing::PrintToString(harness.GetReports());
  EXPECT_EQ(Said(harness, ReturnsNext), 1) << ::testing::PrintToString(harness.GetReports());
  EXPECT_EQ(Said(harness, Kept), 0);
  harness.ClearReports();
  harness.Shutdown();
  EXPECT_EQ(harness.GetReports(), std::vector<std::string>{});
  EXPECT_EQ(StandingInThePlayersSave(), InThePlayersGame);
}

// A quit while the replay plays, the player's game's Load hooks taking
// longer than any pass: its return cannot read it back, a level stands in
// for it, and the exit's save writes nothing over the player's file, in
// lines.
TEST_F(PlayersGameKeptTest, AQuitWhoseReturnCannotReadThePlayersGameLeavesThePlayersFile) {
  Harness::GameHarness harness;
  StartPlayingBack(harness, 1.5);
  ASSERT_FALSE(HasFatalFailure());
  const std::vector<char> saved = FileBytes(InSaves(playerSave));
  const std::vector<char> snapshot = FileBytes(InSaves(Vantrel::RequestSlot::PrePlaybackSnapshot));
  harness.ClearReports();
  harness.Shutdown();

  const std::vector<std::string>& said = harness.GetReports();
  ASSERT_EQ(said.size(), 3u) << ::testing::PrintToString(said);
  EXPECT_EQ(said[0].rfind("Load failed, its scripts ran past their shared CPU budget", 0), 0u) << said[0];
  EXPECT_EQ(said[1].rfind(Kept, 0), 0u) << said[1];
  EXPECT_EQ(said[2], StandInSaveNotWritten + InSaves(playerSave).string());
  EXPECT_EQ(FileBytes(InSaves(playerSave)), saved);
  EXPECT_EQ(FileBytes(InSaves(Vantrel::RequestSlot::PrePlaybackSnapshot)), snapshot);
}

}  // namespace PlayersGameKept
