// A script error shows a box and posts the quit, which the main loop takes
// after the pass: every script error before then belongs to the same ending
// and shows no box of its own, however many a script makes. They go to
// lines, a bounded few whatever their number.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "FileGame.h"
#include "GameHarness.h"
#include "Lua_ScriptEngine.h"
#include "PAL_Window.h"
#include "OneLayerGame.h"
#include "SavedGameFile.h"
#include "ScriptLinesTest.h"
#include "ScriptLimits.h"
#include "Vantrel_Layer.h"
#include "Vantrel_Level.h"
#include "Vantrel_Sprite.h"

namespace {

// At its first step the script names 20,000 scripts that are not there and
// runs each: every run fails as a script error.
constexpr const char* FailingRuns = R"lua(
function Update()
  if tried then return end
  tried = true
  for i = 1, 20000 do self:SetScript('nosuch' .. i .. '.lua') self:RunScript() end
end
)lua";
constexpr int FailingRunCount = 20000;

constexpr const char* Quiet = "x = 1";

// The limits out of reach, so that every one of the failing runs is made on
// any machine.
class ScriptErrorBoxTest : public ScriptLinesTest {
 protected:
  void SetUp() override {
    ScriptLinesTest::SetUp();
    Lua::CloseState();
    ASSERT_TRUE(Lua::OpenState(ScriptTest::LimitsOutOfReach()));
  }
  void TearDown() override {
    harness.Shutdown();
    ScriptLinesTest::TearDown();
  }

  // The game of one level running the script `levelScript`, whose one layer
  // holds a sprite, "victim", running `spriteScript`.
  Testing::FileGame& Start(const std::string& levelScript, const std::string& spriteScript) {
    const Core::String levelName(Write("level.lua", levelScript).c_str());
    const Core::String spriteName(Write("sprite.lua", spriteScript).c_str());
    return ScriptTest::StartOneLevelGame<Testing::FileGame>(
        harness, "Erring", [levelName, spriteName](std::uint32_t) {
          auto* level = ENGINE_NEW Vantrel::Level();
          auto* layer = ENGINE_NEW Vantrel::Layer(1.0f);
          level->AddLayer(layer);
          ScriptTest::AddScriptedSprite(*layer, "victim", spriteName);
          level->SetScriptName(levelName);
          level->RunScript();
          return level;
        });
  }

  Harness::GameHarness harness;
};

// In one step's Update, a level's or an object's script fails to run 20,000
// times: one box, the quit posted, and two lines, the second failure's and,
// when the game is torn down, the count. A new game's first error has its
// own box, though no pump has taken the quit.
TEST_F(ScriptErrorBoxTest, FailedRunsInOneUpdateShowOneBoxThenLines) {
  struct Case {
    const char* owner;
    const char* levelScript;
    const char* spriteScript;
  };
  const Case cases[] = {
      {"level", FailingRuns, Quiet},
      {"sprite", Quiet, FailingRuns},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.owner);
    Start(c.levelScript, c.spriteScript);
    shownBoxes = 0;
    lines.clear();
    ASSERT_TRUE(harness.RunPass());
    EXPECT_EQ(shownBoxes, 1);
    EXPECT_TRUE(PAL::IsQuitPending());
    ASSERT_EQ(lines.size(), 1u) << Lines();
    EXPECT_NE(lines[0].find("nosuch2.lua"), std::string::npos) << lines[0];

    harness.Shutdown();
    lines.clear();
    Lua::CloseState();
    ASSERT_EQ(lines.size(), 1u) << Lines();
    EXPECT_NE(lines[0].find(": " + std::to_string(FailingRunCount - 1) + ","), std::string::npos) << lines[0];

    ASSERT_TRUE(Lua::OpenState(ScriptTest::LimitsOutOfReach()));
    ASSERT_TRUE(PAL::IsQuitPending());
    LuaScript* fresh = CreateScript();
    fresh->Run((folder / "gone.lua").string().c_str());
    EXPECT_EQ(shownBoxes, 2);
    DestroyScript(fresh);
    while (!PAL::PumpMessages()) {
    }
  }
}

// A saved game whose level and object name scripts that are gone: the load
// shows one box and posts the quit; the second missing script is a line.
TEST_F(ScriptErrorBoxTest, ASavedGameNamingMissingScriptsShowsOneBox) {
  Testing::FileGame& game = Start(Quiet, Quiet);
  const SavedGameFile file("zept_error_boxes");
  ASSERT_TRUE(game.SaveNow(file.name));
  std::filesystem::remove(folder / "level.lua");
  std::filesystem::remove(folder / "sprite.lua");
  shownBoxes = 0;
  lines.clear();
  game.LoadNow(file.name);
  EXPECT_EQ(shownBoxes, 1);
  EXPECT_TRUE(PAL::IsQuitPending());
  ASSERT_EQ(lines.size(), 1u) << Lines();
  EXPECT_NE(lines[0].find("cannot open"), std::string::npos) << lines[0];
}

// The level's ending makes its sprite run two scripts that are not there,
// as its play may have made it run one.
constexpr const char* FailingEnd = R"lua(
local function Fail(name)
  local victim = self:GetGameObjectsByName('victim')[1]
  victim:SetScript(name)
  victim:RunScript()
end
function OnEnd() Fail('nosuch_exit1.lua') Fail('nosuch_exit2.lua') end
)lua";
constexpr const char* FailingPlay = "function Update() if not failed then failed = true Fail('nosuch_play.lua') end end";

// The game's exit is a part of its ending: after the box of an error in
// play, whose quit the pump has taken, the exit's errors are lines, the
// first with its text and the rest counted when the state closes. An error
// first met at the exit has the run's one box, and leaves no quit pending
// behind the game, which would end the next game's first pass.
TEST_F(ScriptErrorBoxTest, TheExitShowsNoSecondBox) {
  struct Case {
    const char* what;
    bool failInPlay;
    const char* firstLine;
    int unboxedErrors;
  };
  const Case cases[] = {
      {"a box in play", true, "nosuch_exit1.lua", 2},
      {"no box before the exit", false, "nosuch_exit2.lua", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Start(std::string(FailingEnd) + (c.failInPlay ? FailingPlay : ""), Quiet);
    shownBoxes = 0;
    lines.clear();
    harness.RunPass();
    ASSERT_EQ(shownBoxes, c.failInPlay ? 1 : 0);
    // The pump takes the quit the box posted, and the main loop ends.
    EXPECT_EQ(harness.RunPass(), !c.failInPlay);
    EXPECT_FALSE(PAL::IsQuitPending());

    harness.Shutdown();
    EXPECT_EQ(shownBoxes, 1);
    EXPECT_FALSE(PAL::IsQuitPending());
    ASSERT_EQ(lines.size(), 1u) << Lines();
    EXPECT_NE(lines[0].find("Script Error, no box"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find(c.firstLine), std::string::npos) << lines[0];

    lines.clear();
    Lua::CloseState();
    if (c.unboxedErrors > 1) {
      ASSERT_EQ(lines.size(), 1u) << Lines();
      EXPECT_NE(lines[0].find(": " + std::to_string(c.unboxedErrors) + ","), std::string::npos) << lines[0];
    } else {
      EXPECT_TRUE(lines.empty()) << Lines();
    }
    ASSERT_TRUE(Lua::OpenState(ScriptTest::LimitsOutOfReach()));
  }
}

}  // namespace
