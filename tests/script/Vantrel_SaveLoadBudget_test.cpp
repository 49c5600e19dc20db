// A save runs every object's "Save" hook, and a load every object's "Load":
// hundreds of hooks that each spend a while would hold the game for as many
// whiles. The hooks of one save, or of one load with its put-back, share one
// budget of CPU time, what the pass has left of its own; past it the save or
// the load fails whole in one line, and the game and the next scripts go on.
// A load, like a level change, first ends the running level, whose "OnEnd"
// hooks take at most half of what is left: the file, or the next level,
// still has its room.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <lua.hpp>
#include <optional>
#include <string>
#include <vector>

#include "GameHarness.h"
#include "Lua_ScopeBudget.h"
#include "Lua_ScriptEngine.h"
#include "NextScripts.h"
#include "OS_CpuDeadline.h"
#include "OneLayerGame.h"
#include "PassStormTest.h"
#include "SavedGameFile.h"
#include "ScriptLinesTest.h"
#include "ScriptLimits.h"
#include "Vantrel_Game.h"
#include "Vantrel_GameObject.h"
#include "Vantrel_Layer.h"
#include "Vantrel_Level.h"
#include "Vantrel_Sprite.h"

namespace {

// Each hook spins through ten million empty turns of a loop, some tens of
// milliseconds on a fast machine, when it is asked to: its "Save" when the
// test sets its global "spinSave", its "Load" when the object was saved
// right of the origin. The hooks that ran whole are counted.
constexpr const char* SpinningHooks = R"lua(
local function Spin() for i = 1, 1e7 do end end
function Save() if spinSave then Spin() end saves = (saves or 0) + 1 end
function Load() if self:GetPositionX() > 0 then Spin() end loads = (loads or 0) + 1 end
function Update() updates = (updates or 0) + 1 end
)lua";

// Enough hooks that together they spin for many times the pass's budget
// (some seconds against a second), on any machine.
constexpr std::size_t Hooks = 300;

// How many later entries the failure's line says were skipped; -1 when the
// line says no count.
long SkippedIn(const std::string& line) {
  const std::string tail = " later entries skipped";
  const std::size_t end = line.find(tail);
  const std::size_t start = line.rfind(", ", end);
  if (end == std::string::npos || start == std::string::npos) return -1;
  return std::stol(line.substr(start + 2, end - start - 2));
}

// One layer of `count` scripted sprites, "spinner", at the origin.
Vantrel::Level* SpinnersLevel(const Core::String& script, std::size_t count) {
  auto* level = ENGINE_NEW Vantrel::Level();
  auto* layer = ENGINE_NEW Vantrel::Layer(1.0f);
  level->AddLayer(layer);
  for (std::size_t i = 0; i < count; ++i) ScriptTest::AddScriptedSprite(*layer, "spinner", script);
  return level;
}

class SaveLoadBudgetTest : public ScriptLinesTest {
 protected:
  void SetUp() override {
    ScriptLinesTest::SetUp();
    limits = Limits();
    Lua::CloseState();
    ASSERT_TRUE(Lua::OpenState(limits));
    file.emplace("zept_save_budget");
    const Core::String script(Write("spin.lua", Script()).c_str());
    game = &ScriptTest::StartOneLevelGame(harness, "Spinners",
                                          [script, count = HookCount()](std::uint32_t) { return SpinnersLevel(script, count); });
  }
  void TearDown() override {
    harness.Shutdown();
    file.reset();
    ScriptLinesTest::TearDown();
  }

  // The pass's budget alone, as the game sets it, can end the hooks: every
  // entry's own limits and the step's budget are out of reach. The quarter
  // of it that a failed load's put-back has at the least is many times what
  // its quick hooks take on a slow machine.
  virtual Lua::Limits Limits() const { return ScriptTest::Checking(&Lua::Limits::passCpuBudget); }
  // The spinners' script, and how many there are.
  virtual const char* Script() const { return SpinningHooks; }
  virtual std::size_t HookCount() const { return Hooks; }


  Vantrel::Layer::GameObjectList Spinners() const {
    Vantrel::Layer::GameObjectList found;
    game->GetCurrentLevel()->GetLayer(0)->GetGameObjectsByName(Core::String("spinner"), found);
    return found;
  }

  // How many spinners' scripts have `name` at `value`.
  std::size_t Counting(const char* name, const std::string& value) const {
    std::size_t count = 0;
    for (Vantrel::GameObject* spinner : Spinners()) count += ScriptTest::GlobalText(spinner->GetScript(), name) == value;
    return count;
  }

  void SetEverySpinner(float x, bool spinSave) {
    for (Vantrel::GameObject* spinner : Spinners()) {
      spinner->SetPosition(x, 0.0f);
      SetGlobal(*spinner, "spinSave", spinSave);
    }
  }

  static void SetGlobal(Vantrel::GameObject& spinner, const char* name, bool value) {
    lua_State* thread = spinner.GetScript()->GetThread();
    lua_pushboolean(thread, value);
    lua_setfield(thread, LUA_GLOBALSINDEX, name);
  }

  std::vector<char> SavedBytes() const {
    std::ifstream in(file->path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  // The engine's lines and the scripts' since the last call, one list.
  std::vector<std::string> TakeLines() {
    std::vector<std::string> all = harness.GetReports();
    all.insert(all.end(), lines.begin(), lines.end());
    harness.ClearReports();
    lines.clear();
    return all;
  }

  // A save that its hooks let through, to be the file a later save keeps.
  void SaveWhole() {
    game->RequestSave(Core::String(file->name));
    harness.RunPass();
    ASSERT_TRUE(TakeLines().empty());
    ASSERT_EQ(Counting("saves", "1"), HookCount());
  }

  // The one line of a failure, and that the hooks it skipped, the one it
  // stopped and those that ran whole make up all of them.
  static void ExpectOneFailureLine(const std::vector<std::string>& said, const std::string& head,
                                   std::size_t whole) {
    ASSERT_EQ(said.size(), 1u);
    EXPECT_EQ(said[0].compare(0, head.size(), head), 0) << said[0];
    const long skipped = SkippedIn(said[0]);
    EXPECT_GT(skipped, 0) << said[0];
    // The entry the budget ran out in may have been at its last instruction.
    EXPECT_GE(whole + static_cast<std::size_t>(skipped) + 1, Hooks) << said[0];
    EXPECT_LE(whole + static_cast<std::size_t>(skipped), Hooks) << said[0];
  }

  // Every spinner's Update runs at the next step: the budget of the save
  // or the load is no step's.
  void ExpectTheNextStepRunsEveryHook() {
    const std::size_t before = Counting("updates", "nil");
    harness.RunPasses(2);
    EXPECT_EQ(Counting("updates", "nil"), 0u) << before;
    EXPECT_TRUE(TakeLines().empty());
  }

  Lua::Limits limits;
  // In the test's own save folder, which its set-up makes.
  std::optional<SavedGameFile> file;
  Harness::GameHarness harness;
  Vantrel::Game* game = nullptr;
};

TEST_F(SaveLoadBudgetTest, ASaveWhoseHooksSpendTheBudgetFailsWholeAndKeepsTheFile) {
  SaveWhole();
  const std::vector<char> kept = SavedBytes();
  ASSERT_FALSE(kept.empty());

  // Moved, the spinners would make a record other than the kept one.
  SetEverySpinner(1.0f, true);
  game->RequestSave(Core::String(file->name));
  harness.RunPass();

  ExpectOneFailureLine(TakeLines(), "Save failed, its scripts ran past their shared CPU budget", Counting("saves", "2"));
  EXPECT_LT(Counting("saves", "2"), Hooks);
  EXPECT_EQ(SavedBytes(), kept);
  ExpectTheNextStepRunsEveryHook();
  ScriptTest::ExpectThreeNextScriptsRunWhole(Writer());
  EXPECT_EQ(shownBoxes, 0);
}

// The file holds every spinner right of the origin, where its Load spins.
// The game running at the load is put back from its own record, read within
// what the file's reading left of the load's one budget: moved left of the
// origin, its Load hooks are quick and the game stays as it was, neither
// the file's nor the factory's; left where the file has them, its Load
// hooks spend their part too, and the level starts again from the factory,
// its scripts whole within what is left.
struct FailedLoadCase {
  const char* name;
  float runningX;
  const char* outcome;
  float expectedX;
  // A spinner's "loads" after the load: the Load hooks of the record put
  // back ran once each; a level from the factory ran none.
  const char* loads;
  // The reads of a record that the budget cut: the file's, and the running
  // game's record read back when its hooks spin as well.
  std::size_t cutReads;
};

// A read of the record runs three entries of each spinner: its script's top
// level, its Constructor and its Load.
constexpr std::size_t EntriesOfARead = 3 * Hooks;

void PrintTo(const FailedLoadCase& c, std::ostream* out) { *out << c.name; }

class FailedLoadTest : public SaveLoadBudgetTest, public ::testing::WithParamInterface<FailedLoadCase> {};

TEST_P(FailedLoadTest, ALoadWhoseHooksSpendTheBudgetFailsWhole) {
  const FailedLoadCase& c = GetParam();
  SetEverySpinner(1.0f, false);
  SaveWhole();
  SetEverySpinner(c.runningX, false);
  const std::int32_t index = game->GetCurrentLevelIndex();
  const Core::String title = game->GetTitle();

  game->RequestLoad(Core::String(file->name));
  harness.RunPass();

  // The loaded objects went with the failure: the line alone counts the
  // hooks skipped, and none of the loaded ones is left.
  const std::vector<std::string> said = TakeLines();
  ASSERT_EQ(said.size(), 1u);
  const std::string head = "Load failed, its scripts ran past their shared CPU budget";
  EXPECT_EQ(said[0].compare(0, head.size(), head), 0) << said[0];
  // The line accounts for the whole load, the put-back with the file: it
  // counts the entries skipped in each read that the budget cut.
  const long skipped = SkippedIn(said[0]);
  EXPECT_GT(skipped, static_cast<long>((c.cutReads - 1) * EntriesOfARead)) << said[0];
  EXPECT_LE(skipped, static_cast<long>(c.cutReads * EntriesOfARead)) << said[0];
  const std::string tail = std::string("), and ") + c.outcome + ": " + file->path.string();
  EXPECT_TRUE(said[0].size() > tail.size() && said[0].compare(said[0].size() - tail.size(), tail.size(), tail) == 0)
      << said[0];
  EXPECT_EQ(game->GetCurrentLevelIndex(), index);
  EXPECT_EQ(game->GetTitle(), title);
  const Vantrel::Layer::GameObjectList spinners = Spinners();
  ASSERT_EQ(spinners.size(), Hooks);
  for (Vantrel::GameObject* spinner : spinners) {
    ASSERT_EQ(spinner->GetPositionX(), c.expectedX);
    ASSERT_EQ(ScriptTest::GlobalText(spinner->GetScript(), "loads"), c.loads);
  }
  ExpectTheNextStepRunsEveryHook();
  ScriptTest::ExpectThreeNextScriptsRunWhole(Writer());
  EXPECT_EQ(shownBoxes, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Running, FailedLoadTest,
    ::testing::Values(FailedLoadCase{"QuickToReadBack", -2.0f, "the game stays as it was", -2.0f, "1", 1},
                      FailedLoadCase{"SpinningAsTheFile", 1.0f, "the level starts again", 0.0f, "nil", 2}),
    [](const ::testing::TestParamInfo<FailedLoadCase>& info) { return std::string(info.param.name); });

// A level whose OnEnd hooks spin without end when the test sets "spinEnd":
// the first is stopped by its part of the budget, whatever the machine's
// speed, and the rest are skipped. Thirty quick spinners, and a pass budget
// of two seconds, leave the parts after the ending many times what their
// quick hooks take on a slow machine.
constexpr const char* EndingHooks = R"lua(
function Constructor() built = true end
function Save() saves = (saves or 0) + 1 end
function Load() loads = (loads or 0) + 1 end
function OnEnd() if spinEnd then while true do end end end
function Update() updates = (updates or 0) + 1 end
)lua";

class SpinningEndsTest : public SaveLoadBudgetTest {
 protected:
  Lua::Limits Limits() const override {
    Lua::Limits checked = ScriptTest::Checking(&Lua::Limits::passCpuBudget);
    checked.passCpuBudget = 2.0;
    return checked;
  }
  const char* Script() const override { return EndingHooks; }
  std::size_t HookCount() const override { return 30; }

  void SpinAtTheEnd() {
    for (Vantrel::GameObject* spinner : Spinners()) SetGlobal(*spinner, "spinEnd", true);
  }
};

// The running level's OnEnd hooks spin as the load ends it: they take at
// most their part of the load's budget, and the file loads whole. The
// endings the budget cut are said in one line.
TEST_F(SpinningEndsTest, ALoadWhoseRunningLevelsEndingsSpinLoadsTheFileWhole) {
  SetEverySpinner(-1.0f, false);
  SaveWhole();
  SetEverySpinner(-2.0f, false);
  SpinAtTheEnd();

  game->RequestLoad(Core::String(file->name));
  harness.RunPass();

  const std::vector<std::string> said = TakeLines();
  ASSERT_EQ(said.size(), 1u);
  EXPECT_EQ(said[0].rfind("Script load over its CPU budget: ", 0), 0u) << said[0];
  EXPECT_NE(said[0].find("spin.lua (OnEnd) stopped"), std::string::npos) << said[0];
  const Vantrel::Layer::GameObjectList spinners = Spinners();
  ASSERT_EQ(spinners.size(), HookCount());
  for (Vantrel::GameObject* spinner : spinners) {
    ASSERT_EQ(spinner->GetPositionX(), -1.0f);
    ASSERT_EQ(ScriptTest::GlobalText(spinner->GetScript(), "loads"), "1");
  }
  ExpectTheNextStepRunsEveryHook();
  EXPECT_EQ(shownBoxes, 0);
}

// The same endings at a level change: the next level is built with every
// spinner's Constructor run.
TEST_F(SpinningEndsTest, ALevelChangeWhoseEndingsSpinBuildsTheNextLevelWhole) {
  // The spinners join their layer, whose objects the level's end ends.
  harness.RunPass();
  ASSERT_TRUE(TakeLines().empty());
  SpinAtTheEnd();

  game->RestartLevel();
  harness.RunPass();

  const std::vector<std::string> said = TakeLines();
  ASSERT_EQ(said.size(), 1u);
  EXPECT_EQ(said[0].rfind("Script level build over its CPU budget: ", 0), 0u) << said[0];
  EXPECT_NE(said[0].find("spin.lua (OnEnd) stopped"), std::string::npos) << said[0];
  ASSERT_EQ(Spinners().size(), HookCount());
  EXPECT_EQ(Counting("built", "true"), HookCount());
  ExpectTheNextStepRunsEveryHook();
  EXPECT_EQ(shownBoxes, 0);
}

// Hooks that each run past their own instruction budget, with the pass's
// budget out of reach: the save is whole (a hook's own failure is its own,
// as outside a save), and says so in one line that counts them all.
class OwnLimitsInSaveTest : public SaveLoadBudgetTest {
 protected:
  Lua::Limits Limits() const override {
    Lua::Limits checked = ScriptTest::Checking(&Lua::Limits::instructionBudget);
    checked.instructionBudget = 100000;
    return checked;
  }
};

TEST_F(OwnLimitsInSaveTest, HooksStoppedByTheirOwnLimitsAreCountedInOneLine) {
  SaveWhole();
  SetEverySpinner(1.0f, true);
  game->RequestSave(Core::String(file->name));
  harness.RunPass();
  const std::vector<std::string> said = TakeLines();
  ASSERT_EQ(said.size(), 1u);
  EXPECT_EQ(said[0], "Script save, " + std::to_string(Hooks) + " entries stopped by their own limits");
  EXPECT_EQ(Counting("saves", "1"), Hooks);
  ExpectTheNextStepRunsEveryHook();
}

// A save made inside a step shares what is left of the step's budget, the
// tighter of the two here: its hook that spins stops at the step's budget
// with no line of its own, the step's later entries are skipped, and the
// step's one line says so. Each hook's work is many times the step's budget.
class NestedBudgetTest : public ScriptLinesTest {};

TEST_F(NestedBudgetTest, ASaveInsideAStepSharesWhatIsLeftOfTheStepsBudget) {
  Lua::Limits limits = ScriptTest::Checking(&Lua::Limits::stepCpuBudget);
  limits.stepCpuBudget = 0.02;
  Lua::CloseState();
  ASSERT_TRUE(Lua::OpenState(limits));
  LuaScript* saving = ScriptTest::MakeAndRun(Writer(), "saving.lua", "function Save() for i = 1, 1e8 do end end");
  LuaScript* later = ScriptTest::MakeAndRun(Writer(), "later.lua", "function Update() updated = true end");
  ASSERT_NE(saving, nullptr);
  ASSERT_NE(later, nullptr);
  {
    const Lua::ScopeBudget step(Lua::Scope::Step);
    {
      const Lua::ScopeBudget save(Lua::Scope::Save);
      EXPECT_FALSE(saving->CallHook("Save"));
      EXPECT_TRUE(save.IsSpent());
      EXPECT_TRUE(lines.empty()) << Lines();
    }
    EXPECT_FALSE(later->CallHook("Update"));
  }
  EXPECT_EQ(ScriptTest::GlobalText(later, "updated"), "nil");
  ASSERT_EQ(lines.size(), 1u) << Lines();
  EXPECT_NE(lines[0].find("Script step over its CPU budget"), std::string::npos) << lines[0];
  EXPECT_NE(lines[0].find("saving.lua (Save) stopped, 1 later entries skipped"), std::string::npos) << lines[0];
  // Out of the step, the scripts run whole.
  EXPECT_TRUE(later->CallHook("Update"));
  EXPECT_EQ(ScriptTest::GlobalText(later, "updated"), "true");
  DestroyScript(saving);
  DestroyScript(later);
}

// ---- The first save and the first load of a game ----

// The hooks of the request the test names in `spinIn` ("Save" or "Load")
// spin through a million turns each, some milliseconds on a fast machine.
constexpr const char* FirstRequestHooks = R"lua(
local function Spin() for i = 1, 1e6 do end end
function Save() if spinIn == 'Save' then Spin() end saves = (saves or 0) + 1 end
function Load() if spinIn == 'Load' then Spin() end loads = (loads or 0) + 1 end
)lua";
constexpr std::size_t FirstRequestSpinners = 40;

// A request of a kind the game has not run yet, whose hooks take a share of
// the pass's budget that is more than a step's and fits the pass beside the
// rest of the request. A load's hooks run in its file's part, which has at
// most half of what the load has left, and its steps are shorter.
struct FirstRequestCase {
  const char* name;
  const char* spinIn;
  double hooksShareOfPass;
  // The steps' budgets to the pass's.
  int stepShares;
};

void PrintTo(const FirstRequestCase& c, std::ostream* out) { *out << c.name; }

class FirstRequestTest : public PassStormTest, public ::testing::WithParamInterface<FirstRequestCase> {
 protected:
  void SetUp() override {
    PassStormTest::SetUp();
    file.emplace("zept_first_request");
    // The request in a game of its own: the CPU time of the pass that runs
    // it, its hooks' most of all, is what the budgets are measured in.
    OpenWithMeasuredBudgets(
        1.0 / GetParam().hooksShareOfPass,
        [this] {
          StartSpinners();
          const double hooks = RunTheRequest();
          EXPECT_TRUE(harness.GetReports().empty()) << harness.GetReports().front();
          return hooks;
        },
        GetParam().stepShares);
    ASSERT_FALSE(HasFatalFailure());
    StartSpinners();
  }

  void StartSpinners() {
    lua_State* L = Lua::GetState();
    lua_pushnil(L);
    lua_setglobal(L, "spinIn");
    const Core::String script(Write("first.lua", FirstRequestHooks).c_str());
    game = &ScriptTest::StartOneLevelGame(
        harness, "Spinners", [script](std::uint32_t) { return SpinnersLevel(script, FirstRequestSpinners); });
  }

  // The case's request, the first of its kind (a load's file saved with
  // quick hooks first), run in one pass: that pass's CPU time.
  double RunTheRequest() {
    const bool load = std::string(GetParam().spinIn) == "Load";
    if (load) {
      game->RequestSave(Core::String(file->name));
      EXPECT_TRUE(harness.RunPass());
    }
    lua_State* L = Lua::GetState();
    lua_pushstring(L, GetParam().spinIn);
    lua_setglobal(L, "spinIn");
    if (load) {
      game->RequestLoad(Core::String(file->name));
    } else {
      game->RequestSave(Core::String(file->name));
    }
    const double before = OS::GetThreadCpuSeconds();
    EXPECT_TRUE(harness.RunPass());
    return OS::GetThreadCpuSeconds() - before;
  }

  // How many spinners' hooks of the request ran whole.
  std::size_t RanWhole() const {
    Vantrel::Layer::GameObjectList spinners;
    game->GetCurrentLevel()->GetLayer(0)->GetGameObjectsByName(Core::String("spinner"), spinners);
    const char* counted = std::string(GetParam().spinIn) == "Load" ? "loads" : "saves";
    std::size_t whole = 0;
    for (Vantrel::GameObject* spinner : spinners) whole += ScriptTest::GlobalText(spinner->GetScript(), counted) == "1";
    return whole;
  }
};

// With no cost of its own to go by, the request runs in a pass of its own
// and its scripts get that pass but the cost guessed from the level's
// build: every hook runs whole, with no line, and the pass ends within the
// budget and a step.
TEST_P(FirstRequestTest, AFirstRequestWhoseHooksFitAPassRunsWhole) {
  RunTheRequest();
  EXPECT_TRUE(harness.GetReports().empty()) << harness.GetReports().front();
  EXPECT_TRUE(lines.empty()) << Lines();
  EXPECT_EQ(RanWhole(), FirstRequestSpinners);
  EXPECT_TRUE(std::filesystem::exists(file->path));
  EXPECT_LE(Lua::GetPassSpent(), passBudget + stepBudget);
}

INSTANTIATE_TEST_SUITE_P(Kinds, FirstRequestTest,
                         ::testing::Values(FirstRequestCase{"Save", "Save", 0.25, 8},
                                           FirstRequestCase{"Load", "Load", 0.125, 16}),
                         [](const ::testing::TestParamInfo<FirstRequestCase>& info) {
                           return std::string(info.param.name);
                         });

// ---- A save of a game grown since the last ----

// The level's script spins at every step while the test sets `spin`
// (PassStormTest::SetSpinningStep): two steps spend more of a pass than the
// grown game's save leaves, three most of it.
constexpr const char* SpinningSteps = "function Update() if spin then spin() end end";

constexpr std::size_t GrownBySprites = 10000;

// The small level's one scripted sprite says, in its "Save" hook, what the
// pass had spent when the save began: a pass counts a save once it ends.
constexpr const char* MarkingSave = "function Save() markSave() end";
double spentWhenSaved = -1.0;

int MarkSave(lua_State*) {
  spentWhenSaved = Lua::GetPassSpent();
  return 0;
}

// The pass's budget in saves of the grown game, as this machine makes them,
// and a pass's steps' budgets to it: a save that starts after two spinning
// steps has less than its cost left, and one that waits for a pass of its
// own has it whole.
constexpr double PassBudgetInGrownSaves = 1.6;
// The passes the save takes to be asked and to begin: the steps spin by the
// pass budget's own count, which the game and the test go by, so the first
// pass that spins asks after its second step and the next one begins with
// the save; one pass more to spare.
constexpr int MostPassesToASave = 3;

class GrownGameSaveTest : public PassStormTest {
 protected:
  void SetUp() override {
    PassStormTest::SetUp();
    file.emplace("zept_grown_save");
    // The grown game's first save, by the pass budget's count: what the
    // budgets are measured in.
    OpenWithMeasuredBudgets(PassBudgetInGrownSaves, [this] {
      StartSmall();
      Grow();
      game->RequestSave(Core::String(file->name));
      EXPECT_TRUE(harness.RunPass());
      EXPECT_TRUE(std::filesystem::exists(file->path));
      std::filesystem::remove(file->path);
      grownSave = Lua::GetPassSpent();
      return grownSave;
    });
    ASSERT_FALSE(HasFatalFailure());
    StartSmall();
  }
  void TearDown() override {
    SetSpin(false);
    PassStormTest::TearDown();
  }

  // A level of one marking sprite, and its script.
  void StartSmall() {
    SetSpin(false);
    lua_pushcfunction(Lua::GetState(), &MarkSave);
    lua_setglobal(Lua::GetState(), "markSave");
    const Core::String script(Write("steps.lua", SpinningSteps).c_str());
    const Core::String marking(Write("marking.lua", MarkingSave).c_str());
    game = &ScriptTest::StartOneLevelGame(harness, "Small", [script, marking](std::uint32_t) {
      auto* level = ENGINE_NEW Vantrel::Level();
      auto* layer = ENGINE_NEW Vantrel::Layer(1.0f);
      level->AddLayer(layer);
      ScriptTest::AddScriptedSprite(*layer, nullptr, marking);
      level->SetScriptName(script);
      level->RunScript();
      return level;
    });
  }

  void Grow() {
    Vantrel::Layer* layer = game->GetCurrentLevel()->GetLayer(0);
    for (std::size_t i = 0; i < GrownBySprites; ++i) layer->AddGameObject(ENGINE_NEW Vantrel::Sprite());
  }

  void SetSpin(bool on) { SetSpinningStep("spin", on); }

  // The grown game's save's cost, by the pass budget's count.
  double grownSave = 0.0;
};

// The small game's save teaches the saves' cost; the grown game's costs
// thousands of times that. It is asked once the spinning steps have spent
// more of a pass, by the pass budget's count, than its cost leaves, with a
// step of the pass still to run. Its guess grows with the objects' bytes: it
// waits for a pass that has its cost left and is written there. What the
// save itself costs in that pass varies with the machine's load, up to twice
// the cost it was measured at on a busy machine, which no pass's budget can
// hold on its behalf: the test checks what the game decides, where the save
// begins.
TEST_F(GrownGameSaveTest, ASaveOfAGrownGameWaitsForAPassWithItsGrownCostLeft) {
  // Every pass from the next on runs four steps.
  harness.SetPassLength([] { return StepsInAPass * Harness::GameHarness::PassMs; });
  game->RequestSave(Core::String(file->name));
  ASSERT_TRUE(harness.RunPass());
  const std::uintmax_t small = std::filesystem::file_size(file->path);
  spentWhenSaved = -1.0;
  Grow();
  SetSpin(true);
  bool asked = false;
  game->SetToolHooks({nullptr, [this, &asked] {
                        const bool stepToRun = game->GetLastPassSteps() < StepsInAPass;
                        if (asked || !stepToRun || Lua::GetPassSpent() + grownSave <= passBudget) return;
                        asked = true;
                        game->RequestSave(Core::String(file->name));
                      }});
  RunPasses(MostPassesToASave, [] { return spentWhenSaved < 0.0; });
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_TRUE(asked) << "no pass spent more than the grown game's save leaves with a step still to run";
  ASSERT_GE(spentWhenSaved, 0.0) << "the grown game's save never began";
  EXPECT_LE(spentWhenSaved + grownSave, passBudget) << "the save began with less than its cost left";
  EXPECT_GT(std::filesystem::file_size(file->path), small);
  EXPECT_TRUE(harness.GetReports().empty()) << harness.GetReports().front();
}

// ---- A save beside a level change ----

// The spinner's Save hook spins without end while the test sets
// `spinSave`. The level's builder spins too, by the thread's CPU time: a
// build whose own work is many times a save's. A fifth of a second of it
// makes the pass's step, the room the pass has past its budget, some
// hundred milliseconds: the tens of milliseconds a busy machine adds to the
// same work's CPU time (its page faults, the CPU timer's late ticks) fit in
// it.
constexpr const char* EndlessSave = "function Save() while spinSave do end end";
constexpr double BuilderSpinSeconds = 0.2;

// The pass's budget in builds of the level, as this machine makes them, and
// a pass's steps' budgets to it: a build after a save whose hooks spent the
// pass runs past the budget and a step; one whose cost the save set aside
// ends within them.
constexpr double PassBudgetInBuilds = 1.6;

class SaveBesideABuildTest : public PassStormTest {
 protected:
  void SetUp() override {
    PassStormTest::SetUp();
    file.emplace("zept_save_beside_build");
    // A build of the level again, by the pass budget's count: what the
    // budgets are measured in.
    OpenWithMeasuredBudgets(PassBudgetInBuilds, [this] {
      StartLevel();
      game->RestartLevel();
      EXPECT_TRUE(harness.RunPass());
      return Lua::GetPassSpent();
    });
    ASSERT_FALSE(HasFatalFailure());
    StartLevel();
  }
  void TearDown() override {
    SetSpinSave(false);
    PassStormTest::TearDown();
  }

  void StartLevel() {
    SetSpinSave(false);
    const Core::String script(Write("save.lua", EndlessSave).c_str());
    game = &ScriptTest::StartOneLevelGame(harness, "Built", [script](std::uint32_t) {
      auto* level = ENGINE_NEW Vantrel::Level();
      auto* layer = ENGINE_NEW Vantrel::Layer(1.0f);
      level->AddLayer(layer);
      ScriptTest::AddScriptedSprite(*layer, nullptr, script);
      Spin(BuilderSpinSeconds);
      return level;
    });
  }

  static void SetSpinSave(bool on) {
    lua_pushboolean(Lua::GetState(), on);
    lua_setglobal(Lua::GetState(), "spinSave");
  }
};

// A save, its cost known, and a level change asked for the same step: the
// save's hooks spin to its budget, which leaves the build's cost aside, and
// fail it in its line; the level is built, and the pass ends within the
// budget and a step.
TEST_F(SaveBesideABuildTest, ASaveLeavesTheCostOfTheBuildBesideItAside) {
  game->RequestSave(Core::String(file->name));
  ASSERT_TRUE(harness.RunPass());
  ASSERT_TRUE(harness.GetReports().empty()) << harness.GetReports().front();
  SetSpinSave(true);
  game->RequestSave(Core::String(file->name));
  game->RestartLevel();
  ExpectEveryPassWithinTheBudgetAndAStep(1, [] { return true; });
  EXPECT_TRUE(game->GetPendingStep().IsEmpty());
  const std::vector<std::string> reports = harness.GetReports();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].rfind("Save failed, its scripts ran past their shared CPU budget", 0), 0u) << reports[0];
}

}  // namespace
