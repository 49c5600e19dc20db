// What one pass of the main loop runs at scripts' asking shares one bound:
// a level build and its constructors, a particle system's warm-up, a save
// asked at every step. Past the bound the rest is skipped in one line, and
// the game goes on to its drawing and its next pass.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <lua.hpp>
#include <optional>
#include <ostream>
#include <string>

#include "CountingSystem.h"
#include "GameHarness.h"
#include "Lua_ScopeBudget.h"
#include "Lua_ScriptEngine.h"
#include "NextScripts.h"
#include "OneLayerGame.h"
#include "SavedGameFile.h"
#include "ScriptLinesTest.h"
#include "ScriptLimits.h"
#include "Vantrel_Game.h"
#include "Vantrel_Layer.h"
#include "Vantrel_Level.h"
#include "Vantrel_ParticleSystem.h"
#include "Vantrel_Sprite.h"

namespace {

// Whether `line` starts with `head`.
bool StartsWith(const std::string& line, const std::string& head) { return line.compare(0, head.size(), head) == 0; }

// A case: the limits in reach (the others out of it), and the one line the
// bound says: its start, and a part it holds besides; no line when null.
struct BoundCase {
  const char* name;
  Lua::Limits (*limits)();
  const char* head;
  const char* holds;
};

void PrintTo(const BoundCase& c, std::ostream* out) { *out << c.name; }

std::string CaseName(const ::testing::TestParamInfo<BoundCase>& info) { return info.param.name; }

class BoundTest : public ScriptLinesTest, public ::testing::WithParamInterface<BoundCase> {
 protected:
  void SetUp() override {
    ScriptLinesTest::SetUp();
    Lua::CloseState();
    ASSERT_TRUE(Lua::OpenState(GetParam().limits()));
  }

  // The one line the case's bound says, among the script engine's lines.
  void ExpectTheBoundsLine() {
    const BoundCase& c = GetParam();
    if (!c.head) {
      EXPECT_TRUE(lines.empty()) << Lines();
      return;
    }
    ASSERT_EQ(lines.size(), 1u) << Lines();
    EXPECT_TRUE(StartsWith(lines[0], c.head)) << lines[0];
    EXPECT_NE(lines[0].find(c.holds), std::string::npos) << lines[0];
  }
};

// ---- A restart storm: each build runs a hundred spinning constructors ----

// Each spinner's Constructor spins through ten million empty turns of a
// loop, some tens of milliseconds on a fast machine: a hundred of them are
// many times the pass's budget the test sets, on any machine. The restarter,
// first in its layer, asks for its level again at every step.
constexpr const char* SpinningConstructor = "function Constructor() for i = 1, 1e7 do end built = true end";
constexpr const char* Restarter = "function Update() game:RestartLevel() end";
constexpr std::size_t Spinners = 100;

// The game's first build says the bound's line as the later ones do: the
// test reads the builds the restarter asks for.
class RestartStormTest : public BoundTest {
 protected:
  void SetUp() override {
    BoundTest::SetUp();
    const Core::String restarter(Write("restarter.lua", Restarter).c_str());
    const Core::String spinner(Write("spinner.lua", SpinningConstructor).c_str());
    game = &ScriptTest::StartOneLevelGame(
        harness, "Storm",
        [restarter, spinner](std::uint32_t) {
          auto* level = ENGINE_NEW Vantrel::Level();
          auto* layer = ENGINE_NEW Vantrel::Layer(1.0f);
          level->AddLayer(layer);
          AddScripted(*layer, "restarter", restarter);
          for (std::size_t i = 0; i < Spinners; ++i) AddScripted(*layer, "spinner", spinner);
          return level;
        },
        &factory);
    lua_State* L = Lua::GetState();
    game->VovoToLua(L);
    lua_setglobal(L, "game");
  }
  void TearDown() override {
    harness.Shutdown();
    BoundTest::TearDown();
  }

  static void AddScripted(Vantrel::Layer& layer, const char* name, const Core::String& script) {
    auto* sprite = ENGINE_NEW Vantrel::Sprite();
    sprite->SetName(name);
    layer.AddGameObject(sprite);
    sprite->SetScript(script);
    sprite->SetScripted(true);
    sprite->RunScript(false);
  }

  // Passes until the factory has built one more level.
  void RunUntilTheNextBuild() {
    const int built = factory->createCount;
    for (int pass = 0; pass < 10 && factory->createCount == built; ++pass) ASSERT_TRUE(harness.RunPass());
    ASSERT_EQ(factory->createCount, built + 1);
  }

  std::size_t CountBuilt() const {
    Vantrel::Layer::GameObjectList spinners;
    game->GetCurrentLevel()->GetLayer(0)->GetGameObjectsByName(Core::String("spinner"), spinners);
    std::size_t built = 0;
    for (Vantrel::GameObject* spinner : spinners) built += ScriptTest::GlobalText(spinner->GetScript(), "built") == "true";
    return built;
  }

  Harness::GameHarness harness;
  Harness::TestLevelFactory* factory = nullptr;
  Vantrel::Game* game = nullptr;
};

// Two builds the restarter asked for: each says one line, and builds fewer
// than all the spinners whole.
TEST_P(RestartStormTest, EachBuildOfTheStormSaysOneLine) {
  for (int build = 0; build < 2 && !HasFatalFailure(); ++build) {
    SCOPED_TRACE("build " + std::to_string(build));
    lines.clear();
    RunUntilTheNextBuild();
    ExpectTheBoundsLine();
    EXPECT_LT(CountBuilt(), Spinners);
  }
  EXPECT_TRUE(harness.GetReports().empty());
  EXPECT_EQ(shownBoxes, 0);
}

Lua::Limits BuildBudgetInReach() {
  Lua::Limits limits = ScriptTest::Checking(&Lua::Limits::passCpuBudget);
  limits.passCpuBudget = 0.25;
  return limits;
}

// Each constructor runs past a hundred thousand instructions.
Lua::Limits OwnLimitsInReach() {
  Lua::Limits limits = ScriptTest::Checking(&Lua::Limits::instructionBudget);
  limits.instructionBudget = 100000;
  return limits;
}

const std::string EveryConstructorStopped =
    "Script level build, " + std::to_string(Spinners) + " entries stopped by their own limits";

INSTANTIATE_TEST_SUITE_P(
    Storms, RestartStormTest,
    ::testing::Values(BoundCase{"ThePassBudget", &BuildBudgetInReach, "Script level build over its CPU budget: ",
                                "spinner.lua (Constructor) stopped"},
                      BoundCase{"EachConstructorsOwnLimits", &OwnLimitsInReach, EveryConstructorStopped.c_str(), ""}),
    &CaseName);

// ---- A warm-up of a large pool ----

constexpr int Pool = 20000;
constexpr const char* WarmingUp = "function Update() ps:WarmUp(60) warmed = true end";

using WarmUpTest = BoundTest;

// The warm-up is cut between two of its updates, and the entry stops there
// in one line; the scripts after it run whole.
TEST_P(WarmUpTest, AWarmUpOfALargePoolStopsAtTheBudget) {
  const Core::SmartPtr<ScriptTest::CountingSystem> pool(ENGINE_NEW ScriptTest::CountingSystem(Pool));
  const ScriptTest::OwnerHandle sprite =
      ScriptTest::WithScript(ENGINE_NEW Vantrel::Sprite(), Core::String(Write("warm.lua", WarmingUp).c_str()));
  LuaScript* script = static_cast<Vantrel::GameObject&>(*sprite).GetScript();
  ASSERT_NE(script, nullptr);
  script->SetGlobal("ps", pool.Get());
  {
    const Lua::ScopeBudget step(Lua::Scope::Step);
    ScriptTest::StepObject<Vantrel::Sprite>(*sprite);
  }
  ExpectTheBoundsLine();
  EXPECT_EQ(ScriptTest::GlobalText(script, "warmed"), "nil");
  EXPECT_GT(pool->updates, 0);
  EXPECT_LT(pool->updates, Vantrel::ParticleSystem::CountWarmUpUpdates(60.0f));
  script->SetGlobal("ps", nullptr);
  ScriptTest::ExpectThreeNextScriptsRunWhole(Writer());
  EXPECT_EQ(shownBoxes, 0);
}

// The game's instruction budget: a minute of updates of the pool is
// 120 million particles' worth, twelve times the budget.
Lua::Limits InstructionBudgetInReach() { return ScriptTest::Checking(&Lua::Limits::instructionBudget); }

// A fiftieth of a second of the step's budget, far below the warm-up's
// whole run on any machine.
Lua::Limits StepBudgetInReach() {
  Lua::Limits limits = ScriptTest::Checking(&Lua::Limits::stepCpuBudget);
  limits.stepCpuBudget = 0.02;
  return limits;
}

INSTANTIATE_TEST_SUITE_P(
    Budgets, WarmUpTest,
    ::testing::Values(BoundCase{"TheInstructionBudget", &InstructionBudgetInReach, "Script stopped: ",
                                "warm.lua (Update) ran past its instruction budget"},
                      BoundCase{"TheStepBudget", &StepBudgetInReach, "Script step over its CPU budget: ",
                                "warm.lua (Update) stopped"}),
    &CaseName);

// ---- A save of many objects asked at every step ----

constexpr std::size_t SavedObjects = 30000;

class SaveStormTest : public BoundTest {
 protected:
  void SetUp() override {
    BoundTest::SetUp();
    file.emplace("zept_save_storm");
    game = &ScriptTest::StartOneLevelGame(harness, "Crowd", [](std::uint32_t) {
      auto* level = ENGINE_NEW Vantrel::Level();
      auto* layer = ENGINE_NEW Vantrel::Layer(1.0f);
      level->AddLayer(layer);
      for (std::size_t i = 0; i < SavedObjects; ++i) layer->AddGameObject(ENGINE_NEW Vantrel::Sprite());
      return level;
    });
  }
  void TearDown() override {
    harness.Shutdown();
    file.reset();
    BoundTest::TearDown();
  }

  // In the test's own save folder, which its set-up makes.
  std::optional<SavedGameFile> file;
  Harness::GameHarness harness;
  Vantrel::Game* game = nullptr;
};

// A pass of four steps, each asking for a save before it runs: the first
// save holds the game past the bound, and the pass runs no further step.
TEST_P(SaveStormTest, ASaveOfManyObjectsAskedEveryStepRunsOnceAPass) {
  game->SetToolHooks({[this] {
                        game->RequestSave(Core::String(file->name));
                        return true;
                      },
                      nullptr});
  lines.clear();
  harness.ClearReports();
  harness.AdvanceTime(3 * Harness::GameHarness::PassMs);
  const std::uint64_t steps = game->GetStepsRun();
  ASSERT_TRUE(harness.RunPass());
  EXPECT_EQ(game->GetStepsRun(), steps + 1);
  EXPECT_TRUE(std::filesystem::exists(file->path));
  ExpectTheBoundsLine();
  EXPECT_TRUE(harness.GetReports().empty());
}

// The pass's budget, far below any save of the crowd.
Lua::Limits PassBudgetInReach() {
  Lua::Limits limits = ScriptTest::Checking(&Lua::Limits::passCpuBudget);
  limits.passCpuBudget = 1e-6;
  return limits;
}

// The step's budget, far below any save of the crowd: a save that holds the
// game longer than a step ends its pass, with no line.
Lua::Limits HeldLongerThanAStep() {
  Lua::Limits limits = ScriptTest::Checking(&Lua::Limits::stepCpuBudget);
  limits.stepCpuBudget = 1e-6;
  return limits;
}

INSTANTIATE_TEST_SUITE_P(
    Bounds, SaveStormTest,
    ::testing::Values(BoundCase{"ThePassBudget", &PassBudgetInReach, "Script pass over its CPU budget: ",
                                ", 3 later steps dropped"},
                      BoundCase{"TheStepBudget", &HeldLongerThanAStep, nullptr, nullptr}),
    &CaseName);

}  // namespace
