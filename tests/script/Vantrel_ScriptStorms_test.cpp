// What many scripts together can make the game wait for: a chain of copies
// let go at once, whose links the collector finds one a collection; a layer
// whose scripted objects copy themselves every step. The work between two
// steps stays bounded: the collections before a new script are a few, the
// script entries of a step share the step's budget, and a step whose
// scripts meet the memory limit walks the heap no more than it must.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <lua.hpp>
#include <string>
#include <vector>

#include "GameHarness.h"
#include "Lua_ScriptEngine.h"
#include "NextScripts.h"
#include "OneLayerGame.h"
#include "ScriptLinesTest.h"
#include "ScriptLimits.h"
#include "Vantrel_Game.h"
#include "Vantrel_Layer.h"
#include "Vantrel_Level.h"
#include "Vantrel_Sprite.h"

namespace {

class ScriptStormTest : public ScriptLinesTest {
 protected:
  // The state the test asks for, in place of the fixture's.
  void Reopen(const Lua::Limits& limits) {
    Lua::CloseState();
    ASSERT_TRUE(Lua::OpenState(limits));
  }
  // A sprite held, with its script running.
  Core::SmartPtr<Vantrel::Sprite> ScriptedSprite(const std::string& name) {
    const Core::SmartPtr<Vantrel::Sprite> sprite(ENGINE_NEW Vantrel::Sprite());
    sprite->SetScript(Core::String(name));
    sprite->SetScripted(true);
    sprite->RunScript(false);
    return sprite;
  }
};

// 36 MB of small tables, which every full collection walks.
constexpr const char* LiveHeap =
    "t = {} local i = 0 while collectgarbage('count') < 36 * 1024 do i = i + 1 t[i] = {i} end";

// The owner grows a chain of copies from its Update, each copy kept in the
// global "kid" of the one before; its first link is the owner's own "kid".
constexpr const char* ChainOfCopies = R"lua(
function Grow() kid = self:Clone() return kid end
function Update()
  local link = Grow()
  for i = 2, 1000 do link = link:ObjectFunction('Grow', 1) end
  grown = link ~= nil
end
)lua";

// Once the owner goes, each full collection finds one link more: its
// finaliser lets the copy go, whose script's thread only the next collection
// frees. A new script is made after a few such collections, not after one
// for every link, and the scripts after it are made and run whole.
TEST_F(ScriptStormTest, ANewScriptAfterAChainOfCopiesWaitsForAFewCollectionsOnly) {
  // The game's memory limit, which decides when a collection freed little,
  // and its rounds; the CPU time limit and the budgets out of reach.
  const Lua::Limits limits = ScriptTest::Checking(&Lua::Limits::memoryLimit, &Lua::Limits::collectionRounds);
  Reopen(limits);
  LuaScript* live = ScriptTest::MakeAndRun(Writer(), "live.lua", LiveHeap);
  ASSERT_NE(live, nullptr);
  // The loop stops at 36 MiB or just past it, wherever the heap's blocks fall.
  ASSERT_GE(Lua::GetMemoryInUse(), 36u * 1024u * 1024u);
  {
    const auto owner = ScriptedSprite(Write("chain.lua", ChainOfCopies));
    owner->Update(1.0f / 60.0f);
    ASSERT_EQ(Global(owner->GetScript(), "grown"), "true");
  }
  ASSERT_TRUE(lines.empty()) << Lines();
  // The live script and a script for each link; the owner's went with it.
  const std::size_t links = 1000;
  ASSERT_EQ(GetScriptCount(), 1 + links);
  LuaScript* next = CreateScript();
  ASSERT_NE(next, nullptr);
  const std::size_t destroyed = 1 + links + 1 - GetScriptCount();
  EXPECT_GE(destroyed, 1u);
  EXPECT_LE(destroyed, static_cast<std::size_t>(limits.collectionRounds));
  DestroyScript(next);
  ScriptTest::ExpectThreeNextScriptsRunWhole(Writer());
  EXPECT_TRUE(lines.empty()) << Lines();
}

// Every scripted object of the layer copies itself into the layer at each
// step: the objects double every step while their scripts run.
constexpr const char* SelfCopying =
    "function Update() local c = self:Clone() if c then self:GetLayer():AddGameObject(c) end end";

// What the step's line says: the CPU time its entries spent and how many
// were skipped. False when the line is not the step's.
bool ReadStepLine(const std::string& line, double& spent, long& skipped) {
  const std::string head = "Script step over its CPU budget: ";
  if (line.compare(0, head.size(), head) != 0) return false;
  spent = std::stod(line.substr(head.size()));
  const std::size_t tail = line.rfind(", ");
  if (tail == std::string::npos || line.find(" later entries skipped", tail) == std::string::npos) return false;
  skipped = std::stol(line.substr(tail + 2));
  return true;
}

// With the memory limit and each entry's own limits out of reach, the
// game's step budget alone stops the storm's steps: a step whose entries
// spend it stops the one under way, skips the rest in one line, and goes on
// to its drawing. By the engine's own count, what the entries spent stays
// within the budget and the stop's slack; and every object's Update either
// made its copy, was the one stopped, or was skipped. The slack allowed is
// two seconds: far more than the stop's own, a sixteenth of the budget, so
// that the CPU time a crowded virtual machine charges a thread in one leap
// (over half a second has been seen beside a sanitizer build's tests) does
// not decide the result; a stop that never came would leave the step's
// storm of copies to run on without a line.
TEST_F(ScriptStormTest, ALayerStormSpendsNoMoreThanTheStepBudgetAStep) {
  const Lua::Limits limits = ScriptTest::Checking(&Lua::Limits::stepCpuBudget);
  Reopen(limits);
  ScriptTest::OneLayerGame storm("Storm", {}, "seed", Core::String(Write("storm.lua", SelfCopying)));
  int overBudget = 0;
  for (int pass = 0; pass < 30 && overBudget < 3; ++pass) {
    SCOPED_TRACE("pass " + std::to_string(pass));
    const std::size_t before = storm.Count("seed");
    // Some ten thousand copies spend the budget on a fast machine, fewer on
    // a slower one: a storm that has doubled far past that is not stopped.
    ASSERT_LT(before, std::size_t{1} << 17);
    const std::uint64_t steps = storm.game->GetStepsRun();
    lines.clear();
    ASSERT_TRUE(storm.harness.RunPass());
    EXPECT_EQ(storm.game->GetStepsRun(), steps + 1);
    const std::size_t made = storm.Count("seed") - before;
    ASSERT_LE(made, before);
    if (lines.empty()) {
      EXPECT_EQ(made, before);
      continue;
    }
    ++overBudget;
    ASSERT_EQ(lines.size(), 1u) << Lines();
    double spent = 0.0;
    long skipped = 0;
    ASSERT_TRUE(ReadStepLine(lines[0], spent, skipped)) << lines[0];
    EXPECT_GT(spent, limits.stepCpuBudget);
    EXPECT_LT(spent, limits.stepCpuBudget + 2.0);
    EXPECT_GE(made + static_cast<std::size_t>(skipped) + 1, before) << lines[0];
  }
  EXPECT_EQ(overBudget, 3);
  EXPECT_EQ(shownBoxes, 0);
}

// What the step's memory line says: how many full collections the step made.
bool ReadMemoryLine(const std::string& line, long& collections) {
  const std::string head = "Script step at the memory limit: ";
  if (line.compare(0, head.size(), head) != 0) return false;
  const std::string tail = "full collections made: ";
  const std::size_t at = line.rfind(tail);
  if (at == std::string::npos) return false;
  collections = std::stol(line.substr(at + tail.size()));
  return true;
}

// With the step's budget and each entry's CPU time limit out of reach, the
// storm meets the memory limit: copies are refused, and entries that meet
// the limit fail. A step's first collection for them may free what the
// step before left; one that frees little is not made again in the same
// step. The step's lines are a few, however many entries fail: its own line
// counts them and its collections. Every copy whose userdata the limit
// refused goes (the sanitizer build finds one that does not).
TEST_F(ScriptStormTest, ALayerStormAtTheMemoryLimitWalksTheHeapOnceOrTwiceAStep) {
  Lua::Limits limits = ScriptTest::Checking(&Lua::Limits::memoryLimit);
  limits.memoryLimit = 8u * 1024u * 1024u;
  Reopen(limits);
  ScriptTest::OneLayerGame storm("Storm", {}, "seed", Core::String(Write("storm.lua", SelfCopying)));
  int atTheLimit = 0;
  for (int pass = 0; pass < 30 && atTheLimit < 3; ++pass) {
    SCOPED_TRACE("pass " + std::to_string(pass));
    lines.clear();
    ASSERT_TRUE(storm.harness.RunPass());
    long collections = 0;
    if (lines.empty() || !ReadMemoryLine(lines.back(), collections)) continue;
    ++atTheLimit;
    // The first entry out of memory and the first script not made, each in
    // its line, and the step's.
    EXPECT_LE(lines.size(), 3u) << Lines();
    EXPECT_GE(collections, 1);
    EXPECT_LE(collections, 2);
  }
  EXPECT_EQ(atTheLimit, 3);
  EXPECT_EQ(shownBoxes, 0);
}

}  // namespace
