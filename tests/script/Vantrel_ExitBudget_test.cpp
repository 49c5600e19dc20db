// The game's exit ends its level: every object's OnEnd, the level's, then the
// game's OnShutdown. Thousands of copies whose endings each run to their own
// limits would hold a closed window for minutes. The exit's hooks share one
// budget, a pass's, as a level change's endings do: past it the later hooks
// are skipped in one line, and every object is still ended and freed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <lua.hpp>
#include <string>
#include <vector>

#include "GameHarness.h"
#include "Lua_ScriptEngine.h"
#include "OS_Path.h"
#include "OneLayerGame.h"
#include "ScriptLinesTest.h"
#include "ScriptLimits.h"
#include "Vantrel_Game.h"
#include "Vantrel_Layer.h"
#include "Vantrel_Level.h"
#include "Vantrel_Sprite.h"

namespace {

// Every ending spins until something stops it.
constexpr const char* SpinningEnd = "function OnEnd() while true do end end";

// As many copies as a level's script makes in a few steps.
constexpr std::size_t EndingSpinners = 600;

// A sprite that counts its going.
class CountedSprite : public Vantrel::Sprite {
 public:
  ~CountedSprite() override { ++freed; }
  static inline std::size_t freed = 0;
};

class ExitingGame : public Vantrel::Game {
 public:
  using Vantrel::Game::Game;
  void OnShutdown() override { shutdownRan = true; }
  static inline bool shutdownRan = false;
};

// A count the exit's line says, as "<count><tail>"; 0 when it says none.
long CountIn(const std::string& line, const std::string& tail) {
  const std::size_t end = line.find(tail);
  if (end == std::string::npos) return 0;
  const std::size_t start = line.rfind(", ", end);
  return start == std::string::npos ? -1 : std::stol(line.substr(start + 2, end - start - 2));
}

// The seconds of script entries the exit's line says it spent.
double SpentIn(const std::string& line) {
  const std::string head = "Script game exit over its CPU budget: ";
  return line.compare(0, head.size(), head) == 0 ? std::stod(line.substr(head.size())) : -1.0;
}

// The game's own limits on an entry's instructions and on a pass, as the
// game runs: each spinning ending stops at its instruction budget, and the
// exit's budget ends the lot, whichever an entry meets first on a machine.
// The CPU time limit, the clock an entry would meet on a slow machine, is
// out of reach.
class ExitBudgetTest : public ScriptLinesTest {
 protected:
  void SetUp() override {
    ScriptLinesTest::SetUp();
    Lua::CloseState();
    ASSERT_TRUE(Lua::OpenState(
        ScriptTest::Checking(&Lua::Limits::instructionBudget, &Lua::Limits::passCpuBudget)));
    CountedSprite::freed = 0;
    ExitingGame::shutdownRan = false;
    const Core::String script(Write("spin.lua", SpinningEnd).c_str());
    ScriptTest::StartOneLevelGame<ExitingGame>(harness, "Spinners", [script](std::uint32_t) {
      auto* level = ENGINE_NEW Vantrel::Level();
      auto* layer = ENGINE_NEW Vantrel::Layer(1.0f);
      level->AddLayer(layer);
      for (std::size_t i = 0; i < EndingSpinners; ++i) {
        auto* spinner = ENGINE_NEW CountedSprite();
        layer->AddGameObject(spinner);
        spinner->SetScript(script);
        spinner->SetScripted(true);
        spinner->RunScript(false);
      }
      level->SetScriptName(script);
      level->RunScript();
      return level;
    });
    // The spinners join their layer, whose objects the level's end ends.
    harness.RunPass();
  }

  Harness::GameHarness harness;
};

// The exit spends a pass's budget at most, by its own count, and says so
// in one line that accounts for every ending: those their own limits
// stopped, the one the budget stopped, the skipped rest. Every object goes
// and OnShutdown runs.
TEST_F(ExitBudgetTest, SpinningEndingsEndWithinAPassBudgetInOneLine) {
  lines.clear();
  harness.Shutdown();

  ASSERT_EQ(lines.size(), 1u) << Lines();
  const std::string& said = lines[0];
  EXPECT_NE(said.find("spin.lua (OnEnd) stopped"), std::string::npos) << said;
  const long ownLimits = CountIn(said, " entries stopped by their own limits");
  const long skipped = CountIn(said, " later entries skipped");
  EXPECT_GT(skipped, 0) << said;
  // The objects' endings and the level's.
  EXPECT_EQ(ownLimits + 1 + skipped, static_cast<long>(EndingSpinners + 1)) << said;
  const Lua::Limits game;
  EXPECT_GT(SpentIn(said), 0.0) << said;
  EXPECT_LE(SpentIn(said), game.passCpuBudget + game.stepCpuBudget) << said;
  EXPECT_EQ(CountedSprite::freed, EndingSpinners);
  EXPECT_TRUE(ExitingGame::shutdownRan);
  EXPECT_EQ(shownBoxes, 0);
  EXPECT_TRUE(harness.GetReports().empty());
}

// A level's script whose ending asks for a save, then spins: the save is
// written after the exit's hooks, its own Save hook run (a save whose hooks
// are skipped writes nothing, in a line), within what the hooks left of the
// exit's budget; the exit says its one line and no other.
constexpr const char* SavingEnd = R"lua(
function OnEnd() game:Save(saveName) while true do end end
function Save() savedAtExit = true end
)lua";

class ExitSaveTest : public ScriptLinesTest {
 protected:
  void TearDown() override {
    std::filesystem::remove(saved);
    ScriptLinesTest::TearDown();
  }

  static std::filesystem::path InSaves(const std::string& file) {
    return std::filesystem::path(
        OS::NativePath(Vantrel::Game::GetDirectory().ToStdString() + "\\Saves\\" + file));
  }

  // A one-level game whose level runs `text`, written as `file`, with the
  // game and the save's name (`saved`'s) as its globals. The exit's budget
  // is the one limit in reach: a spin runs to the hooks' part of it.
  Vantrel::Game& StartSaving(Harness::GameHarness& harness, const char* title, const std::string& file,
                             const char* text) {
    Lua::CloseState();
    EXPECT_TRUE(Lua::OpenState(ScriptTest::Checking(&Lua::Limits::passCpuBudget)));
    const std::string name = file.substr(0, file.find('.')) + "_" + std::to_string(::getpid());
    const Core::String script(Write(file, text).c_str());
    saved = InSaves(name);
    std::filesystem::remove(saved);
    Vantrel::Game& game = ScriptTest::StartOneLevelGame(harness, title, [script](std::uint32_t) {
      auto* level = ENGINE_NEW Vantrel::Level();
      level->AddLayer(ENGINE_NEW Vantrel::Layer(1.0f));
      level->SetScriptName(script);
      level->RunScript();
      return level;
    });
    lua_State* L = Lua::GetState();
    game.VovoToLua(L);
    lua_setglobal(L, "game");
    lua_pushstring(L, name.c_str());
    lua_setglobal(L, "saveName");
    return game;
  }

  std::filesystem::path saved;
};

TEST_F(ExitSaveTest, ASaveTheExitsHooksAskForIsWrittenAfterThem) {
  Harness::GameHarness harness;
  StartSaving(harness, "Saving", "saving.lua", SavingEnd);
  harness.RunPass();
  lines.clear();
  harness.Shutdown();

  EXPECT_TRUE(std::filesystem::exists(saved)) << saved;
  ASSERT_EQ(lines.size(), 1u) << Lines();
  EXPECT_EQ(lines[0].rfind("Script game exit over its CPU budget", 0), 0u) << lines[0];
  EXPECT_NE(lines[0].find("saving.lua (OnEnd) stopped"), std::string::npos) << lines[0];
  EXPECT_TRUE(harness.GetReports().empty()) << harness.GetReports().front();
}

// A quit while a replay plays: the player's game comes back first, read in
// a pass of its own as at a playback's own end, and its exit runs as any
// exit does, so that the save its level's OnEnd asks holds the player's
// game. The replay's ending spins to its part of the return's budget. The
// replay's files and the player's snapshot stay as they were, and the exit
// says its one line.
constexpr const char* ReplayedEnd = R"lua(
function OnEnd()
  if game:GetTitle() == 'replay' then while true do end end
  game:Save(saveName)
end
)lua";

std::vector<char> FileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST_F(ExitSaveTest, AQuitDuringAPlaybackEndsThePlayersGameWithinTheExitsBudget) {
  Harness::GameHarness harness;
  Vantrel::Game& game = StartSaving(harness, "Replayed", "replayed.lua", ReplayedEnd);
  const std::string name = saved.filename().string();
  game.SetTitle("replay");
  game.ReplayRecordingStart(name);
  harness.RunPasses(60);
  game.ReplayRecordingStop();
  harness.RunPass();
  game.SetTitle("player");
  game.ReplayStart(name);
  harness.RunPasses(2);
  ASSERT_TRUE(game.IsPlayingBack());
  ASSERT_EQ(game.GetTitle().ToStdString(), "replay");
  // The player's OnEnd saved as the playback began; the exit's save is
  // looked for alone.
  std::filesystem::remove(saved);
  const std::vector<std::string> kept = {name + "_replayData", name + "_gameSaved", "gameSaved_OnReplayStart"};
  std::vector<std::vector<char>> before;
  for (const std::string& file : kept) before.push_back(FileBytes(InSaves(file)));
  lines.clear();
  harness.Shutdown();

  const std::vector<char> written = FileBytes(saved);
  const std::string player = "player";
  ASSERT_NE(std::search(written.begin(), written.end(), player.begin(), player.end()), written.end())
      << "the exit's save holds no player's game";
  for (std::size_t k = 0; k < kept.size(); ++k) ASSERT_EQ(FileBytes(InSaves(kept[k])), before[k]) << kept[k];
  for (const std::string& file : kept) std::filesystem::remove(InSaves(file));
  ASSERT_EQ(lines.size(), 1u) << Lines();
  ASSERT_EQ(lines[0].rfind("Script game exit over its CPU budget", 0), 0u) << lines[0];
  ASSERT_NE(lines[0].find("replayed.lua (OnEnd) stopped"), std::string::npos) << lines[0];
  ASSERT_TRUE(harness.GetReports().empty()) << harness.GetReports().front();
}

}  // namespace
