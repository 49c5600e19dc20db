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
#include "OS_Events.h"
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
  // holds a sprite running `spriteScript`.
  Testing::FileGame& Start(const std::string& levelScript, const std::string& spriteScript) {
    const Core::String levelName(Write("level.lua", levelScript).c_str());
    const Core::String spriteName(Write("sprite.lua", spriteScript).c_str());
    return ScriptTest::StartOneLevelGame<Testing::FileGame>(
        harness, "Erring", [levelName, spriteName](std::uint32_t) {
          auto* level = ENGINE_NEW Vantrel::Level();
          auto* layer = ENGINE_NEW Vantrel::Layer(1.0f);
          level->AddLayer(layer);
          auto* sprite = ENGINE_NEW Vantrel::Sprite();
          layer->AddGameObject(sprite);
          sprite->SetScript(spriteName);
          sprite->SetScripted(true);
          sprite->RunScript(false);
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
    EXPECT_TRUE(OS::IsQuitPending());
    ASSERT_EQ(lines.size(), 1u) << Lines();
    EXPECT_NE(lines[0].find("nosuch2.lua"), std::string::npos) << lines[0];

    harness.Shutdown();
    lines.clear();
    Lua::CloseState();
    ASSERT_EQ(lines.size(), 1u) << Lines();
    EXPECT_NE(lines[0].find(": " + std::to_string(FailingRunCount - 1) + ","), std::string::npos) << lines[0];

    ASSERT_TRUE(Lua::OpenState(ScriptTest::LimitsOutOfReach()));
    ASSERT_TRUE(OS::IsQuitPending());
    LuaScript* fresh = CreateScript();
    fresh->Run((folder / "gone.lua").string().c_str());
    EXPECT_EQ(shownBoxes, 2);
    DestroyScript(fresh);
    while (!OS::PumpEvents()) {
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
  EXPECT_TRUE(OS::IsQuitPending());
  ASSERT_EQ(lines.size(), 1u) << Lines();
  EXPECT_NE(lines[0].find("cannot open"), std::string::npos) << lines[0];
}

}  // namespace
